#pragma once
// Applies the layouters of a level source (the JSON of a .prefab.json file) in place: the object
// that carries a layouter gets the layouter's copies as its children, placed as Layout says.
//
// The copies are prefab instances of the layouter's template ({"prefab": path}), with the tape
// size as an override of their Tape for the tape layouters. Copies keep the names (and so the
// colours) of the children already in their places, so expanding twice changes nothing. A
// layouter without a template re-places the children it has (the last one is copied when more
// are needed). Children beyond the layouter's count are dropped, with a note in the result.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Pellora::Authoring {

class LevelExpander {
 public:
  /// The deepest nesting of objects a level may have.
  static constexpr int kMaxDepth = 64;

  struct Result {
    /// Layouters applied.
    int layouters = 0;
    /// Copies written.
    int copies = 0;
    /// Lines for the user (dropped children, raised minimums).
    std::vector<std::string> notes;
    /// What could not be applied; the level is unusable when not empty.
    std::vector<std::string> errors;
  };

  /// Expands every layouter in the tree rooted at `level`.
  static Result Expand(nlohmann::ordered_json& level);
  /// Reads the file, expands, writes it back (atomically) when `write`; errors name the file.
  static Result ExpandFile(const std::string& path, bool write);
};

}  // namespace Pellora::Authoring

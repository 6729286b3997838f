#pragma once
// A font face list: a primary font file and fallbacks tried glyph by glyph (runs of glyphs the
// primary lacks are drawn with the first fallback that has them). Found through fontconfig.

#include <memory>
#include <string>
#include <vector>

namespace kelvo::render {

class Font {
 public:
  explicit Font(std::vector<std::string> files, std::string name = {})
      : files_(std::move(files)), name_(std::move(name)) {}

  /// The font files matching fontconfig family names, in order (families with no match are
  /// skipped with a warning); the files of e.g. {"DejaVu Sans", "Droid Sans Fallback"}.
  static std::shared_ptr<Font> FromFamilies(const std::vector<std::string>& families);
  /// DejaVu Sans, falling back to Droid Sans Fallback (Japanese, Chinese). Made once.
  static std::shared_ptr<const Font> Default();
  /// The file fontconfig matches for a family, or empty when it has no exact family match.
  static std::string FindFamilyFile(const std::string& family);

  const std::vector<std::string>& Files() const { return files_; }
  const std::string& Name() const { return name_; }

 private:
  std::vector<std::string> files_;
  std::string name_;
};

}  // namespace kelvo::render

#pragma once
// The colour deal of a level as plain numbers: how many colours a level of `tapeCount` tapes
// gets, the box of each colour in order of appearance, and the colour of each place of the peel
// order, dealt in shuffled windows sized to what the row and the holder absorb. Level uses it
// with the shared generator seeded by the level index; the level tools deal many indices at once
// off the main thread, each with a stream of its own.

#include <vector>

namespace kelvo {
class RandomStream;
}

namespace Pellora {

class ColourDeal {
 public:
  struct Settings {
    int minColors = 1;
    int maxColors = 1;
    /// GameSettings TemporaryTapeContainerCapacity + 3 × TapeContainerCount.
    int window = 0;
  };

  /// The game settings' values.
  static Settings FromGameSettings();
  /// Deals `tapeCount` tapes from a palette of `paletteSize` sets, drawing from `random`; false
  /// (nothing dealt) when no colour can be (fewer than three tapes, an empty palette, no colour
  /// allowed).
  bool Deal(int tapeCount, int paletteSize, const Settings& settings, kelvo::RandomStream& random);

  /// Colours used in the level.
  int colours = 0;
  /// Palette index of every box, in order of appearance (ceil(tapes / 3) boxes).
  std::vector<int> boxes;
  /// Palette index for each place of the peel order (3 × boxes entries; those beyond the tape
  /// count are not dealt).
  std::vector<int> tapes;
};

}  // namespace Pellora

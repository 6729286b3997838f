/*
 * Turns a tape count, a palette size and limits into a repeatable deal of box and tape colours,
 * held as palette indices. Deal draws how many colours to use, picks them, tops up and shuffles
 * the boxes, then spreads three tapes per box over shuffled windows. The draws come from one
 * stream, so changing their number or order changes the deal of a given seed.
 */
#include "game/board/ColourDeal.h"

#include <algorithm>
#include <utility>

#include "game/loop/GameSettings.h"
#include "kelvo/core/RandomStream.h"

namespace Pellora {
namespace {

// One uniform key per element in list order, then a stable sort by key.
std::vector<int> Shuffle(const std::vector<int>& items, kelvo::RandomStream& random) {
  std::vector<std::pair<float, int>> keyed;
  keyed.reserve(items.size());
  for (const int item : items)
    keyed.emplace_back(random.Value(), item);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int> out;
  out.reserve(items.size());
  for (const auto& [key, item] : keyed)
    out.push_back(item);
  return out;
}

}  // namespace

ColourDeal::Settings ColourDeal::FromGameSettings() {
  return {GameSettings::MinColors(), GameSettings::MaxColors(),
          std::max(0, GameSettings::TemporaryTapeContainerCapacity() +
                          3 * GameSettings::TapeContainerCount())};
}

bool ColourDeal::Deal(int tapeCount, int paletteSize, const Settings& settings,
                      kelvo::RandomStream& random) {
  colours = 0;
  boxes.clear();
  tapes.clear();
  // With 20 tapes, 8 palette sets and limits 3 to 5, n is min(6, 8, 5) = 5 and c falls between 3
  // and 5.
  const int n = std::min({tapeCount / 3, paletteSize, settings.maxColors});
  const int c = random.Range(std::min(settings.minColors, n), n + 1);
  if (c < 1)
    return false;
  colours = c;

  std::vector<int> palette(static_cast<std::size_t>(paletteSize));
  for (int i = 0; i < paletteSize; ++i)
    palette[static_cast<std::size_t>(i)] = i;
  std::vector<int> chosen = Shuffle(palette, random);
  chosen.resize(static_cast<std::size_t>(c));

  // Starting from the chosen colours gives each of them a box. As c is at most tapeCount / 3 this
  // cannot overshoot; 20 tapes end with 7 boxes.
  boxes = chosen;
  while (3 * static_cast<int>(boxes.size()) < tapeCount)
    boxes.push_back(chosen[static_cast<std::size_t>(random.Range(0, c))]);
  boxes = Shuffle(boxes, random);

  const std::size_t window = static_cast<std::size_t>(std::max(0, settings.window));
  std::vector<int> chunk;
  for (const int box : boxes) {
    for (int k = 0; k < 3; ++k) {
      chunk.push_back(box);
      // A window of 0 never matches here, so everything goes into the single shuffle after the
      // loop.
      if (chunk.size() == window) {
        for (const int set : Shuffle(chunk, random))
          tapes.push_back(set);
        chunk.clear();
      }
    }
  }
  for (const int set : Shuffle(chunk, random))
    tapes.push_back(set);
  return true;
}

}  // namespace Pellora

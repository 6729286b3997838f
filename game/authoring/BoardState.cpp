/*
 * Plays out a tap on a BoardState as one chain of updates to the row, the holder and the sequence
 * position. Tap puts a tape into a box or the holder; a box that fills goes through Leave, which
 * closes the gap and calls Arrive, and Arrive may call Leave again. Each arrival uses up one
 * colour of the sequence, so the chain ends.
 */
#include "game/authoring/BoardState.h"

#include <algorithm>

namespace Pellora::Authoring {

BoardState BoardState::Start(const BoardModel& model) {
  BoardState s;
  // Entries from `boxes` on stay at colour -1 and count 0, because comparison and Hash read the
  // whole arrays.
  s.boxColour.fill(-1);
  const int seq = static_cast<int>(model.sequence.size());
  for (int i = 0; i < model.openBoxes && s.nextColour < seq && s.boxes < kMaxBoxes; ++i) {
    s.boxColour[s.boxes] = static_cast<std::int8_t>(model.sequence[s.nextColour++]);
    s.boxCount[s.boxes++] = 0;
  }
  // A locked box comes only while colours remain to replace it.
  for (int i = 0; i < model.lockedBoxes && s.nextColour < seq && s.boxes < kMaxBoxes; ++i) {
    s.boxColour[s.boxes] = kLocked;
    s.boxCount[s.boxes++] = 0;
  }
  return s;
}

// Makes Tap's choice without changing the state. Colours are indices from 0, so a locked (-2) or
// empty (-1) entry cannot match.
int BoardState::Destination(const BoardModel& model, int tape) const {
  const int colour = model.tapes[tape].colour;
  for (int b = 0; b < boxes; ++b)
    if (boxColour[b] == colour && boxCount[b] < 3)
      return 0;
  return holderCount < model.holderCapacity ? 1 : -1;
}

bool BoardState::Tap(const BoardModel& model, int tape) {
  const int colour = model.tapes[tape].colour;
  for (int b = 0; b < boxes; ++b)
    if (boxColour[b] == colour && boxCount[b] < 3) {
      removed.Add(tape);
      // Leave moves the row's entries, so the loop must not go on after it.
      if (++boxCount[b] == 3)
        Leave(model, b);
      return true;
    }
  if (holderCount >= model.holderCapacity)
    return false;
  removed.Add(tape);
  ++holder[colour];
  ++holderCount;
  return true;
}

bool BoardState::HasLocked() const {
  return std::find(boxColour.begin(), boxColour.begin() + boxes, kLocked) !=
         boxColour.begin() + boxes;
}

bool BoardState::Unlock(const BoardModel& model) {
  for (int b = 0; b < boxes; ++b)
    if (boxColour[b] == kLocked) {
      Leave(model, b);
      return true;
    }
  return false;
}

void BoardState::Leave(const BoardModel& model, int box) {
  // Keeps arrival order: colours 2, 5, 1 losing the first become 5, 1, and the arrival is
  // appended.
  for (int b = box; b + 1 < boxes; ++b) {
    boxColour[b] = boxColour[b + 1];
    boxCount[b] = boxCount[b + 1];
  }
  --boxes;
  boxColour[boxes] = -1;
  boxCount[boxes] = 0;
  Arrive(model);
}

void BoardState::Arrive(const BoardModel& model) {
  if (nextColour >= static_cast<int>(model.sequence.size()) || boxes >= kMaxBoxes)
    return;
  const int colour = model.sequence[nextColour++];
  const int b = boxes++;
  boxColour[b] = static_cast<std::int8_t>(colour);
  // With four tapes waiting, three fill the box, it leaves and one stays in the holder.
  boxCount[b] = 0;
  // The new box takes the tapes of its colour waiting in the holder, up to its room.
  while (boxCount[b] < 3 && holder[colour] > 0) {
    --holder[colour];
    --holderCount;
    ++boxCount[b];
  }
  if (boxCount[b] == 3)
    Leave(model, b);
}

std::size_t BoardState::Hash() const {
  std::size_t h = removed.Hash();
  const auto mix = [&h](std::uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
  std::uint64_t boxWord = 0;
  // One byte per box: counts stay below 4, so they fit under colour * 4.
  for (int b = 0; b < kMaxBoxes; ++b)
    boxWord = boxWord << 8 | static_cast<std::uint8_t>(boxColour[b] * 4 + boxCount[b]);
  mix(boxWord);
  std::uint64_t holderWord = 0;
  for (int c = 0; c < kMaxHolder; ++c)
    holderWord = holderWord * 7 + static_cast<std::uint64_t>(holder[c]);
  mix(holderWord);
  mix(static_cast<std::uint64_t>(nextColour));
  return h;
}

}  // namespace Pellora::Authoring

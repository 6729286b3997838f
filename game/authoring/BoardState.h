#pragma once
// One moment of play on a BoardModel: the tapes gone, the row of boxes (in the controller's
// list order: order of arrival), the holder and how far the colour sequence has been dealt.
//
// A tap on a free tape puts it into the first open box of its colour with room, else into the
// holder when it has a place, else it is refused. A full box leaves and the next colour of the
// sequence arrives in its place, pulling waiting tapes of its colour out of the holder (which
// may fill it and make it leave in turn). Unlocking the extra box makes the locked box leave the
// same way. The level is won when every tape is off the board (tapes still waiting in the holder
// count as off).

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/authoring/BoardModel.h"
#include "game/authoring/TapeSet.h"

namespace Pellora::Authoring {

class BoardState {
 public:
  static constexpr int kMaxBoxes = 8;
  static constexpr int kMaxHolder = 16;
  /// A box entry's colour when it is the locked extra box.
  static constexpr std::int8_t kLocked = -2;

  /// The start of play: the first openBoxes colours open, then the locked boxes.
  static BoardState Start(const BoardModel& model);

  /// Where a tap on `tape` would send it: 0 a box, 1 the holder, -1 nowhere (refused). The
  /// tape must be on the board and free.
  int Destination(const BoardModel& model, int tape) const;
  /// Takes `tape` off; returns false (unchanged) when it is refused.
  bool Tap(const BoardModel& model, int tape);
  /// Whether a locked box stands in the row.
  bool HasLocked() const;
  /// Opens the locked box (it leaves for the next colour); false when there is none.
  bool Unlock(const BoardModel& model);
  bool Won(const BoardModel& model) const { return removed.Count() == model.TapeCount(); }
  int HolderCount() const { return holderCount; }

  bool operator==(const BoardState&) const = default;
  std::size_t Hash() const;

  TapeSet removed;
  std::array<std::int8_t, kMaxBoxes> boxColour{};
  std::array<std::int8_t, kMaxBoxes> boxCount{};
  /// Tapes waiting, per colour index (colours beyond the array cannot wait: models keep to it).
  std::array<std::int8_t, kMaxHolder> holder{};
  std::int8_t boxes = 0;
  std::int8_t holderCount = 0;
  std::int16_t nextColour = 0;

 private:
  void Leave(const BoardModel& model, int box);
  void Arrive(const BoardModel& model);
};

}  // namespace Pellora::Authoring

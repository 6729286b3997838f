#pragma once
// The one new thing a teaching level shows a player, and whether a level, as the game deals it
// for its index, shows it. The starter levels name their idea in their data; the test of the
// shipped pack holds each of the first levels to its idea and to its being new there, so a
// re-taped or re-dealt starter cannot lose its point without notice.

#include <optional>
#include <string>

#include "game/authoring/BoardModel.h"

namespace Pellora::Authoring {

class LevelIdea {
 public:
  enum class Idea {
    /// Every tape has the one colour: tap, and it flies into its box.
    OneColour,
    /// Two colours, each to its own box.
    TwoColours,
    /// A tape under a pile of three or more: the pile comes off first.
    Covers,
    /// The locked extra box stands in the row.
    ExtraBox,
    /// Five or more tapes free at the start: which one first is a choice.
    Choice,
    /// More colours than boxes on screen: the row changes as boxes fill.
    MoreColours,
    /// No order wins with the boxes alone: some tape must wait in the holder.
    Holder,
    /// No order wins with fewer than three places in the holder.
    HolderThree,
    /// Eight or more tapes free at the start.
    Wide,
    /// Few colours, many boxes: three boxes or more for each colour on average.
    BoxesAgain,
  };
  static constexpr int kIdeas = 10;

  /// "one-colour", "two-colours", "covers", "extra-box", "choice", "more-colours", "holder",
  /// "holder-three", "wide", "boxes-again".
  static const char* Name(Idea idea);
  static std::optional<Idea> FromName(const std::string& name);
  /// Whether `model` (a level as dealt for its index) shows `idea`; `why` says what is missing.
  static bool Shows(Idea idea, const BoardModel& model, std::string& why);
};

}  // namespace Pellora::Authoring

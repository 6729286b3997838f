/*
 * Solves the live level once in the constructor, then gives out the solution one move per
 * decision, holding each move back until the live board can take it. Next checks the last tap
 * first, then lets NextTap or NextUnlock answer with an action, a wait or an abandonment. The
 * index `next` moves on only when the live board shows a move's effect, not when Pressed reports
 * the press. `tapes` links the solver's tape numbers to live tapes. Abandoning is final: Next then
 * returns nothing else.
 */
#include "game/autoplay/PlanFollower.h"

#include <utility>

#include "game/board/Level.h"
#include "game/board/Stickable.h"
#include "game/board/Tape.h"
#include "game/containers/Match3Controller.h"
#include "game/containers/TapeContainer.h"
#include "game/containers/TemporaryTapeContainer.h"
#include "game/loop/GameManager.h"
#include "game/loop/GameSettings.h"
#include "kelvo/core/GameObject.h"

namespace Pellora {
namespace {

using Authoring::Solver;

// Where the controller would send a tap on `tape` now: 0 a box, 1 the holder, -1 nowhere.
int LiveDestination(const Match3Controller* m3, Tape& tape) {
  // A level without a controller counts as a box destination, in line with Settled, which treats
  // it as settled. An open box wins over the holder.
  if (!m3 || m3->ExistsTapeContainerFor(tape.ColorSet()))
    return 0;
  const TemporaryTapeContainer* holder = m3->temporaryTapeContainer.Get();
  return holder && holder->Acceptable() ? 1 : -1;
}

const char* DestinationName(int destination) {
  switch (destination) {
    case 0:
      return "a box";
    case 1:
      return "the holder";
    default:
      return "nowhere";
  }
}

}  // namespace

// A full box counts as on its way: one filled by the waiting tapes it pulled in on arrival
// leaves while the controller reports no animation.
bool PlanFollower::Settled(const Match3Controller* m3) {
  if (!m3)
    return true;
  if (m3->Animating())
    return false;
  for (const Match3Controller::Entry& entry : m3->TapeContainers()) {
    const TapeContainer* box = entry.box.Get();
    // Reserved places count as filled, so a box one tape short with one reservation already counts
    // as full.
    if (box && !box->Locked() && box->TapeCount() + box->ReservedCount() >= TapeContainer::capacity)
      return false;
  }
  return true;
}

Solver::Options PlanFollower::DefaultOptions() {
  Solver::Options o;
  o.playouts = 0;
  o.difficulty = false;
  return o;
}

PlanFollower::PlanFollower(Level& liveLevel, const Solver::Options& options) : level(&liveLevel) {
  std::string error;
  model = Authoring::BoardModel::FromLevel(liveLevel, liveLevel.LevelIndex(), &error);
  if (!error.empty()) {
    Abandon("the level has no model (" + error + ")");
    return;
  }
  // The model numbers the tapes in the level's stickable order.
  for (const kelvo::Ref<Stickable>& ref : liveLevel.Stickables()) {
    // Stickables that are not tapes are skipped, so the positions here match the model's numbers;
    // the count check below guards that pairing.
    if (auto* tape = dynamic_cast<Tape*>(ref.Get()))
      tapes.emplace_back(tape);
  }
  if (static_cast<int>(tapes.size()) != model.TapeCount()) {
    Abandon("the model's tapes are not the level's");
    return;
  }
  // ConfirmPressed counts removed tapes from zero, so a tape already off would make the first
  // check fail.
  for (const kelvo::Ref<Tape>& ref : tapes) {
    if (ref->Removed() || ref->Removing()) {
      Abandon("the level was already under way");
      return;
    }
  }
  Solver::Options o = options;
  Solver::Result r = Solver::Solve(model, o);
  // Only a proven loss is solved again with the extra box; a search that ran out of states is not.
  if (r.outcome == Solver::Outcome::Lost && model.lockedBoxes > 0 && !o.allowExtraBox) {
    o.allowExtraBox = true;
    r = Solver::Solve(model, o);
  }
  if (r.outcome != Solver::Outcome::Won) {
    Abandon(r.outcome == Solver::Outcome::Lost
                ? std::string("the solver finds no win")
                : "the solver gave up after " + std::to_string(r.states) + " states");
    return;
  }
  plan = std::move(r.plan);
  solved = true;
}

Tape* PlanFollower::TapeAt(int index) const {
  if (index < 0 || index >= static_cast<int>(tapes.size()))
    return nullptr;
  return tapes[static_cast<std::size_t>(index)].Get();
}

PlanFollower::Action PlanFollower::Next(const GameManager& game) {
  if (abandoned)
    return {Action::Kind::Abandon};
  const Level* live = level.Get();
  if (!live || game.CurrentLevel() != live)
    return Abandon("the level is gone");
  // This runs before the end-of-plan check so that the last tap is verified before Done is
  // returned, and before `plan[next]` is read, because a confirmed tap advances `next`.
  if (tapPending && !ConfirmPressed())
    return {Action::Kind::Abandon};
  if (next >= plan.size())
    return {Action::Kind::Done};
  const Solver::Move& move = plan[next];
  // A negative tape index marks an unlock move.
  return move.tape < 0 ? NextUnlock(game) : NextTap(game, move);
}

void PlanFollower::Pressed(const Action& action) {
  if (action.kind == Action::Kind::Tap) {
    tapPending = true;
    unreachable = 0;
  } else if (action.kind == Action::Kind::Unlock) {
    unlockPending = true;
    unlockWait = 0;
    ++unlockAttempts;
  }
}

// Without this call, a level that ends on the plan's last tap would leave `next` one short and
// Finished false.
void PlanFollower::ConfirmLastTap() {
  if (tapPending && !abandoned)
    ConfirmPressed();
}

bool PlanFollower::Unreachable(const Action& action, bool settled) {
  // Unsettled decisions are not counted. The first 30 settled ones return false and the 31st
  // abandons; a pressed tap resets the count.
  if (!settled || ++unreachable <= kSettledMismatchLimit)
    return false;
  const Tape* tape = action.tape;
  Abandon((tape ? tape->gameObject().Name() : std::string("the tape")) +
          ": no screen point reaches it through the catcher");
  return true;
}

PlanFollower::Action PlanFollower::Abandon(std::string why) {
  abandoned = true;
  reason = std::move(why);
  return {Action::Kind::Abandon};
}

bool PlanFollower::ConfirmPressed() {
  // Cleared first so that one press is checked once, whether Next or ConfirmLastTap gets here
  // first.
  tapPending = false;
  const Tape* tape = TapeAt(plan[next].tape);
  if (!tape || !tape->Removed()) {
    Abandon("the tap on " + TapeName(plan[next].tape) + " was refused");
    return false;
  }
  ++next;
  // Counts taps only: after two taps and one unlock, `next` is 3 but this is 2.
  ++expectedRemoved;
  int removed = 0;
  for (const kelvo::Ref<Tape>& ref : tapes)
    removed += ref && ref->Removed() ? 1 : 0;
  if (removed != expectedRemoved) {
    Abandon("a tape the plan did not tap came off");
    return false;
  }
  return true;
}

PlanFollower::Action PlanFollower::NextTap(const GameManager& game, const Solver::Move& move) {
  Tape* tape = TapeAt(move.tape);
  if (!tape)
    return Abandon(TapeName(move.tape) + " is gone");
  if (tape->Removed())
    return Abandon(TapeName(move.tape) + " came off before its turn");
  // The tapes a peel uncovers are free only once it ends.
  for (const kelvo::Ref<Tape>& ref : tapes) {
    if (ref && ref->Removing())
      return {Action::Kind::Wait};
  }
  const Match3Controller* m3 = game.Match3Controller();
  const bool settled = Settled(m3);
  const bool free = tape->CanRemove();
  const int destination = LiveDestination(m3, *tape);
  // With the UI hidden, the destination is not compared with the plan.
  const bool sameDestination = GameSettings::HideUI() || destination == move.destination;
  // A box move needs only the box; a holder move, the settled row (a box on its way may still
  // take the tape, or take tapes out of the holder first).
  if (free && sameDestination && (move.destination == 0 || settled)) {
    settledMismatch = 0;
    return {Action::Kind::Tap, tape};
  }
  if (!settled) {
    settledMismatch = 0;
    return {Action::Kind::Wait};
  }
  // Counts settled decisions in a row, since an unsettled board resets it: 30 waits, then the 31st
  // abandons.
  if (++settledMismatch <= kSettledMismatchLimit)
    return {Action::Kind::Wait};
  if (!free)
    return Abandon(TapeName(move.tape) + " is not free");
  return Abandon(TapeName(move.tape) + " would go to " + DestinationName(destination) +
                 ", the plan says " + DestinationName(move.destination));
}

PlanFollower::Action PlanFollower::NextUnlock(const GameManager& game) {
  const Match3Controller* m3 = game.Match3Controller();
  if (!m3)
    return Abandon("no boxes to unlock");
  // Locked boxes still standing in the row (an unlocked one rises before it is replaced).
  int standing = 0;
  TapeContainer* locked = nullptr;
  for (const Match3Controller::Entry& entry : m3->TapeContainers()) {
    if (TapeContainer* box = entry.box.Get(); box && box->Locked() && !box->Moving()) {
      ++standing;
      locked = locked ? locked : box;
    }
  }
  // Remembers the row as the unlock move begins. With two locked boxes this is 2; once one opens,
  // `standing` is 1 and the branch below takes the move as done. It goes back to -1 there so that
  // a later unlock move counts afresh.
  if (lockedAtStart < 0)
    lockedAtStart = standing;
  if (standing < lockedAtStart) {
    // Unlocked (by the click, or by the level's own dead-end offer): on once the replacement
    // has settled.
    if (Settled(m3)) {
      unlockPending = false;
      lockedAtStart = -1;
      ++next;
    }
    return {Action::Kind::Wait};
  }
  // Must follow the check above: when the only locked box has just opened, none is left to find,
  // yet the move succeeded.
  if (!locked)
    return Abandon("no locked box to unlock");
  if (unlockPending) {
    // After a click, 59 decisions wait; the 60th falls through and may click again.
    if (++unlockWait < kUnlockRetryDecisions)
      return {Action::Kind::Wait};
    unlockPending = false;  // the click opened nothing (no advertisement ready): again
  }
  for (const kelvo::Ref<Tape>& ref : tapes) {
    if (ref && ref->Removing())
      return {Action::Kind::Wait};
  }
  if (!Settled(m3))
    return {Action::Kind::Wait};
  // Checked only after the wait for the previous click has run out, so the fifth click still gets
  // its full time to work.
  if (unlockAttempts >= kUnlockAttempts)
    return Abandon("the extra box could not be unlocked");
  return {Action::Kind::Unlock, nullptr, locked};
}

std::string PlanFollower::TapeName(int index) const {
  if (index < 0 || index >= model.TapeCount())
    return "tape " + std::to_string(index);
  const Authoring::BoardModel::TapeInfo& info = model.tapes[static_cast<std::size_t>(index)];
  return info.name + " #" + std::to_string(info.order);
}

}  // namespace Pellora

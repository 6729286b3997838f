/*
 * Runs one board from setup to its end state. Initialize links the tapes, has the cover graph
 * built and settles the colours and the box list; StartPlaying hands that list to the controller
 * and starts the CheckDeadlock routine. Taps pass through OnPointerDown to a tape, and finished
 * peels come back through OnTapeRemoved to CheckCompleted. CheckDeadlock and CheckCompleted share
 * currentState and end play only from Playing, so whichever acts first decides the outcome.
 */
#include "game/board/Level.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

#include "game/board/ColourDeal.h"
#include "game/board/Stage.h"
#include "game/board/Stickable.h"
#include "game/board/StickableIndex.h"
#include "game/board/Tape.h"
#include "game/containers/Match3Controller.h"
#include "game/loop/GameManager.h"
#include "game/loop/GameSettings.h"
#include "game/presentation/RewardPopup.h"
#include "game/presentation/TutorialHand.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/core/Random.h"
#include "kelvo/core/RandomStream.h"
#include "kelvo/render/Camera.h"
#include "kelvo/tween/Tweens.h"

namespace Pellora {
namespace {

// Replaces the first {0} and then the first {1}; a tag that is not in the text is skipped.
std::string Format(std::string text, const std::string& a, const std::string& b) {
  const auto put = [&text](const std::string& tag, const std::string& value) {
    if (auto at = text.find(tag); at != std::string::npos)
      text.replace(at, tag.size(), value);
  };
  put("{0}", a);
  put("{1}", b);
  return text;
}

}  // namespace

void Level::Initialize(const LevelServices& services, int levelIndex,
                       kelvo::Ref<Pellora::Match3Controller> match3Controller) {
  this->services = services;
  this->match3Controller = match3Controller;
  this->levelIndex = levelIndex;

  stickables.clear();
  tapes.clear();
  std::vector<Stickable*> found = gameObject().GetComponentsInChildren<Stickable>();
  for (Stickable* s : found) {
    stickables.emplace_back(s);
    if (auto* t = dynamic_cast<Tape*>(s)) {
      tapes.emplace_back(t);
      t->SetLevel(kelvo::Ref<Level>(this), match3Controller, services);
    }
  }

  // Has to run before RandomizeColor, whose peel order reads the cover relations between the
  // stickables.
  Stickable::Initialize(found);

  // The deal reaches a tape only as a new object name, so it comes before the loop that refreshes
  // colours, meshes and symbols.
  if (GameSettings::Randomize() && !manualColor)
    RandomizeColor(levelIndex);

  for (Tape* tape : LiveTapes()) {
    tape->UpdateTapeColors(true);
    tape->UpdateMesh();
    tape->UpdateColorPattern();
  }

  // A successful random deal has already filled the list, and the authored sequence is then
  // ignored. After a failed deal, or without one, the boxes come from colorSequence, or from the
  // tapes themselves when that is empty.
  if (containerColorSets.empty()) {
    if (!colorSequence.empty()) {
      const std::vector<Tape*> live = LiveTapes();
      // Each box takes three tapes, so 12 tapes call for 4 names. A mismatch is only logged, and
      // only in the editor; setup goes on.
      if (kelvo::Application::IsEditor() && colorSequence.size() * 3 != live.size()) {
        kelvo::Log::Error(Format("テープと箱の数が対応していません。テープ:{0} 箱:{1}",
                                 std::to_string(live.size()),
                                 std::to_string(colorSequence.size())));
      }
      // Names are resolved through the tapes' own sets, so only colours present on the board can
      // get a box. A name that occurs twice in the sequence gives two boxes.
      std::unordered_map<std::string, const ColorSet*> byName;
      for (Tape* tape : live) {
        if (const ColorSet* set = tape->ColorSet())
          byName[set->Name()] = set;
      }
      for (const std::string& name : colorSequence) {
        auto it = byName.find(name);
        if (it != byName.end()) {
          containerColorSets.push_back(it->second);
        } else {
          // No tape of the level has this colour: a box nobody could fill is left out.
          kelvo::Log::Error("Level " + gameObject().Name() + ": no tape has the colour " + name +
                            " of the box sequence");
        }
      }
    } else {
      containerColorSets = GenerateColorSequence();
    }
  }

  stage = gameObject().GetComponentInChildren<Stage>();
  currentState = State::Opening;
}

// The result is read back from `why`, so the string has to come in empty.
bool Level::CanStart(std::string& why) const {
  if (tapes.empty())
    why = "it has no tapes";
  else if (containerColorSets.empty())
    why = "it deals no boxes (no tape has a colour of its box sequence)";
  else if (GameSettings::TapeContainerCount() <= 0)
    why = "the settings deal no boxes (tapeContainerCount " +
          std::to_string(GameSettings::TapeContainerCount()) + ")";
  return why.empty();
}

void Level::StartPlaying() {
  // The state and the boxes are set before the routine starts: its first pass runs at once, ends
  // unless the state is Playing, and asks the controller for space.
  currentState = State::Playing;
  lastInputTime = kelvo::Time::Now();
  if (Pellora::Match3Controller* controller = Match3Controller())
    controller->StartLevel(levelIndex, containerColorSets);
  StartRoutine(CheckDeadlock(kelvo::Ref<Level>(this)));
}

kelvo::Routine Level::CheckDeadlock(kelvo::Ref<Level> self) {
  // Only trivially destructible values live across the waits, and the offer's answer lands on
  // the level itself: the callback may come at once, later, or never (the level is destroyed).
  while (true) {
    // The level may have been destroyed during the wait, so the pointer is fetched again on every
    // pass and after every wait.
    Level* level = self.Get();
    if (!level || level->currentState != State::Playing)
      co_return;
    if (level->IsDeadlock()) {
      if (GameManager* manager = level->GetGameManager())
        manager->Vibrate(true);
      // Cleared before the offer is made, because the callback may answer inside
      // TryUnlockTapeContainer; clearing afterwards would wipe that answer.
      level->offerAnswered = false;
      level->offerGranted = false;
      Pellora::Match3Controller* controller = level->Match3Controller();
      bool waiting = false;
      // levelIndex counts from 0 and the setting from 1: an unlock level of 5 admits index 4.
      // Below it no offer is made, waiting stays false and the level fails at once.
      if (controller && level->levelIndex + 1 >= GameSettings::ExtraContainerUnlockLevel()) {
        waiting = controller->TryUnlockTapeContainer([self](bool unlocked) {
          if (Level* answered = self.Get()) {
            answered->offerGranted = unlocked;
            answered->offerAnswered = true;
          }
        });
      }
      // Polls frame by frame until the callback has answered or the level is gone; the two cases
      // are told apart by the handle check that follows.
      while (waiting) {
        level = self.Get();
        if (!level || level->offerAnswered)
          break;
        co_await kelvo::NextFrame{};
      }
      level = self.Get();
      if (!level)
        co_return;
      // A refusal, or no offer at all, ends the routine. A granted box leaves the state at
      // Playing, and the board is checked again a second later.
      if (!level->offerGranted) {
        if (level->currentState == State::Playing)
          level->currentState = State::Failed;
        co_return;
      }
    } else if (!GameSettings::RecordMode()) {
      GameManager* manager = level->GetGameManager();
      TutorialHand* hand = manager ? manager->TutorialHand() : nullptr;
      // Showing a hint does not touch lastInputTime, so an idle player gets another one once the
      // hand has stopped playing.
      if (hand && !hand->Playing() &&
          kelvo::Time::Now() > level->lastInputTime + GameSettings::HintSeconds()) {
        level->ShowHint();
      }
    }
    co_await kelvo::Seconds{1.f};
  }
}

// Answers false as long as anything could still change the board: an animation, an opening popup,
// or a tape being peeled that may uncover others. With no tape left the loop falls through to
// true, so the caller's check for Playing matters.
bool Level::IsDeadlock() const {
  Pellora::Match3Controller* controller = Match3Controller();
  if (!controller)
    return false;  // no boxes, no holder: nothing can be stuck
  if (controller->Animating())
    return false;
  if (GameManager* manager = GetGameManager()) {
    if (RewardPopup* popup = manager->RewardPopup(); popup && popup->Opening())
      return false;
  }
  // Runs once a second through play: walks the handles instead of collecting live tapes.
  for (const kelvo::Ref<Tape>& ref : tapes) {
    Tape* tape = ref.Get();
    if (!tape)
      continue;
    if (tape->Removing())
      return false;
    if (tape->Removed() || !tape->CanRemove())
      continue;
    if (controller->ExistsSpaceFor(tape->ColorSet()))
      return false;
  }
  return true;
}

void Level::ShowHint() const {
  Pellora::Match3Controller* controller = Match3Controller();
  GameManager* manager = GetGameManager();
  TutorialHand* hand = manager ? manager->TutorialHand() : nullptr;
  if (!controller || !hand)
    return;
  Tape* target = nullptr;
  for (Tape* tape : LiveTapes()) {
    if (tape->Removing() || tape->Removed() || !tape->CanRemove())
      continue;
    // The first free tape serves as fallback, and each later one whose colour has a box replaces
    // the choice. With free tapes A, B, C and boxes for B and C, C is shown; with boxes for none,
    // A.
    if (controller->ExistsTapeContainerFor(tape->ColorSet()) || !target)
      target = tape;
  }
  if (!target)
    return;
  kelvo::render::Camera* camera = kelvo::render::Camera::Main();
  if (!camera) {
    kelvo::Log::Warning("Level: no main camera to place the hint at");
    return;
  }
  const kelvo::Vector3 screen = camera->WorldToScreenPoint(target->GetPositionAt(0.9f));
  hand->PlayTap({screen.x, screen.y});
}

void Level::OnPointerDown(Tape* tape, const kelvo::Vector3& point) {
  if (!GameSettings::RecordMode()) {
    if (GameManager* manager = GetGameManager()) {
      if (TutorialHand* hand = manager->TutorialHand())
        hand->Stop();
    }
  }
  // Taps that hit no tape count as activity too and put off the hint.
  lastInputTime = kelvo::Time::Now();
  if (GameManager* manager = GetGameManager())
    manager->OnBoardTapped();
  if (tape)
    tape->OnPointerDown(point);
}

// Every way out leads to CheckCompleted: directly when there is no flight, otherwise at the end of
// the flight. A path that skipped it could leave the last tape gone and the level still Playing.
void Level::OnTapeRemoved(Tape& tape) {
  Pellora::Match3Controller* controller = Match3Controller();
  if (!controller) {
    CheckCompleted();  // no flight without the controller
    return;
  }
  kelvo::tween::Sequence flight = controller->AddTape(tape);
  if (!flight.IsActive()) {
    // Nowhere to fly (the controller has logged why): the tape is gone all the same.
    CheckCompleted();
    return;
  }
  // The callback holds a handle instead of `this`, because the level may be destroyed while the
  // tape is still flying.
  flight.AppendCallback([self = kelvo::Ref<Level>(this)] {
    if (Level* level = self.Get())
      level->CheckCompleted();
  });
}

void Level::CheckCompleted() {
  // Keeps a flight that lands after the level has failed from turning Failed into Completed.
  if (currentState != State::Playing)
    return;
  for (const auto& r : tapes) {
    // A tape whose object no longer exists counts as gone.
    if (Tape* t = r.Get(); t && !t->Removed())
      return;
  }
  currentState = State::Completed;
}

GameManager* Level::GetGameManager() const {
  return services.gameManager.Get();
}

Match3Controller* Level::Match3Controller() const {
  return match3Controller.Get();
}

kelvo::Quaternion Level::CameraRotation() const {
  if (Stage* s = stage.Get())
    return s->CameraRotation();
  return kelvo::Quaternion{1.f, 0.f, 0.f, 0.f};
}

void Level::UpdateColorPatterns() const {
  for (Tape* tape : LiveTapes())
    tape->UpdateColorPattern();
}

// Keeps the order of `tapes` and drops the destroyed ones. The raw pointers are for immediate use
// and must not be kept across a wait.
std::vector<Tape*> Level::LiveTapes() const {
  std::vector<Tape*> out;
  out.reserve(tapes.size());
  for (const auto& r : tapes) {
    if (Tape* t = r.Get())
      out.push_back(t);
  }
  return out;
}

// A topological sort with a priority heap: tapes without blockers wait in `ready`, and taking one
// lowers the count of the tapes beneath it. Pictures are not in the index and come back negative,
// so they are skipped.
std::vector<Tape*> Level::PeelOrder(const std::vector<Tape*>& tapes) {
  const StickableIndex indexOf(tapes);
  const std::size_t n = tapes.size();

  // Blockers: how many of the tapes lie over each tape at any depth (through pictures too).
  std::vector<int> blockers(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    for (const auto& r : tapes[i]->DependentStickables()) {
      // In a cover cycle a tape reaches itself; it never waits for itself.
      const int j = indexOf(r.Get());
      if (j >= 0 && static_cast<std::size_t>(j) != i)
        ++blockers[i];
    }
  }

  // The free tape covering the most comes next, the first listed among equals.
  const auto later = [&tapes](std::size_t a, std::size_t b) {
    const int ca = tapes[a]->DependedCount(), cb = tapes[b]->DependedCount();
    return ca != cb ? ca < cb : a > b;
  };
  std::vector<std::size_t> ready;
  ready.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (blockers[i] == 0)
      ready.push_back(i);
  }
  std::make_heap(ready.begin(), ready.end(), later);

  std::vector<bool> taken(n, false);
  // Only moves forward, since a taken tape stays taken; all the searches for a way out of a cycle
  // together cost at most n steps.
  std::size_t firstPending = 0;
  std::vector<Tape*> order;
  order.reserve(n);
  while (order.size() < n) {
    // The value n stands for "none found" and survives the loop when the heap has run dry.
    std::size_t chosen = n;
    while (!ready.empty() && chosen == n) {
      std::pop_heap(ready.begin(), ready.end(), later);
      if (!taken[ready.back()])
        chosen = ready.back();
      ready.pop_back();
    }
    // If A and B cover each other, both start with one blocker and nothing is ready. A is taken
    // here, which frees B for the heap, so the outer loop always gets on.
    if (chosen == n) {
      while (taken[firstPending])
        ++firstPending;
      chosen = firstPending;
      kelvo::Log::Error("Tapes cover each other in a cycle; " + tapes[chosen]->gameObject().Name() +
                        " is taken next in the peel order although a tape still lies over it");
    }
    taken[chosen] = true;
    order.push_back(tapes[chosen]);
    for (const auto& r : tapes[chosen]->DependedStickables()) {
      const int j = indexOf(r.Get());
      if (j < 0 || static_cast<std::size_t>(j) == chosen || taken[static_cast<std::size_t>(j)])
        continue;
      // Mirrors the counting above, so both lists must describe the same relation. With A over B
      // over C the counts start at 0, 1, 2; taking A makes them 0 and 1 for B and C, and taking B
      // frees C.
      if (--blockers[static_cast<std::size_t>(j)] == 0) {
        ready.push_back(static_cast<std::size_t>(j));
        std::push_heap(ready.begin(), ready.end(), later);
      }
    }
  }
  return order;
}

void Level::RandomizeColor(int levelIndex) {
  // Drawn from a stream seeded like the shared generator; the shared one continues from it.
  kelvo::RandomStream random(levelIndex);
  // Called on every way out, even when nothing was drawn, so that the shared generator always
  // continues from this level's seed.
  const auto handBack = [&random] {
    const kelvo::RandomStream::State& s = random.GetState();
    kelvo::Random::SetState({s.s0, s.s1, s.s2, s.s3});
  };
  const std::vector<Tape*> live = LiveTapes();
  const std::vector<Tape*> peelOrder = PeelOrder(live);
  if (live.empty() || !live.front()->colorSetList) {
    kelvo::Log::Error("Level " + gameObject().Name() + ": no tape with a colour set list to deal");
    handBack();
    return;
  }

  // The first tape's list serves as the palette for the whole level.
  const std::vector<ColorSet>& palette = live.front()->colorSetList->All();
  const int tapeCount = static_cast<int>(live.size());
  ColourDeal deal;
  const bool dealt = deal.Deal(tapeCount, static_cast<int>(palette.size()),
                               ColourDeal::FromGameSettings(), random);
  handBack();
  if (!dealt) {
    // Fewer than three tapes, an empty palette or no colours allowed: nothing can be dealt.
    kelvo::Log::Error("Level " + gameObject().Name() + ": no colour to deal to " +
                      std::to_string(tapeCount) + " tapes");
    return;
  }
  containerColorSets.clear();
  // These pointers lead into the palette's own vector, which therefore has to outlive the level
  // and must not be reallocated.
  for (const int box : deal.boxes)
    containerColorSets.push_back(&palette[static_cast<std::size_t>(box)]);
  // The deal is rounded up to whole boxes: 20 tapes get 21 entries, and the last one stays unused.
  for (std::size_t i = 0; i < peelOrder.size() && i < deal.tapes.size(); ++i) {
    peelOrder[i]->gameObject().SetName(std::string(Tape::prefix) +
                                       palette[static_cast<std::size_t>(deal.tapes[i])].Name());
  }
  if (kelvo::Application::IsEditor()) {
    kelvo::Log::Info(
        Format("Tapes: {0}, Colors: {1}", std::to_string(tapeCount), std::to_string(deal.colours)));
  }
}

std::vector<const ColorSet*> Level::GenerateColorSequence() {
  if (tapes.empty()) {
    for (Tape* t : gameObject().GetComponentsInChildren<Tape>())
      tapes.emplace_back(t);
  }
  const std::vector<Tape*> live = LiveTapes();
  std::map<std::string, int> counts;
  std::vector<const ColorSet*> result;
  // Walks the tapes from the top of the stack down and adds a box at every third tape of a name.
  // Met in the order R, B, R, B, B, R they give the boxes B, R; one or two left-over tapes of a
  // colour give none.
  for (auto it = live.rbegin(); it != live.rend(); ++it) {
    const ColorSet* set = (*it)->ColorSet();
    if (!set)
      continue;
    int& count = counts[set->Name()];
    if (++count == 3) {
      result.push_back(set);
      count = 0;
    }
  }
  return result;
}

// The strings are the names the authored fields are registered under, separate from the C++ member
// names; play state is not registered.
void Level::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<Level>("Level")
      .Field("hard", &Level::hard)
      .Field("manualColor", &Level::manualColor)
      .Field("colorSequence", &Level::colorSequence);
}

}  // namespace Pellora

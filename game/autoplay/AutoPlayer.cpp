/*
 * Plays levels without a person by delivering pointer events, so a tap takes the same way through
 * the UI and the catcher as a finger's. Each run of the input hook first releases an outstanding
 * press, then watches for a new level, waits out the cooldown, answers the reward popup, and only
 * then picks a tape, from the plan while it holds and by its own weighing otherwise. A tape is
 * pressed only at a screen point where a rehearsal of the catcher's steps picks that tape. The
 * game's level-finished callback feeds the counts, the failure streak and the decision to stop.
 */
#include "game/autoplay/AutoPlayer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <tuple>

#include "framework/hybridcasual/InputBlocker.h"
#include "framework/hypercasual/SystemService.h"
#include "game/autoplay/PlanFollower.h"
#include "game/board/Level.h"
#include "game/board/Stickable.h"
#include "game/board/Tape.h"
#include "game/containers/Match3Controller.h"
#include "game/containers/TapeContainer.h"
#include "game/containers/TapeRoll.h"
#include "game/containers/TemporaryTapeContainer.h"
#include "game/loop/GameManager.h"
#include "game/loop/GameSettings.h"
#include "game/loop/Main.h"
#include "game/presentation/PausePopup.h"
#include "game/presentation/PointerDownCatcher.h"
#include "game/presentation/RewardPopup.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/FrameTime.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/core/Transform.h"
#include "kelvo/physics/Collider.h"
#include "kelvo/physics/PhysicsWorld.h"
#include "kelvo/platform/PointerSource.h"
#include "kelvo/render/Camera.h"
#include "kelvo/ui/Button.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/EventSystem.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/RectTransformUtility.h"

namespace Pellora {
namespace {

// Between the platform's own delivery and the UI dispatch of the same frame.
constexpr int kHookOrder = kelvo::platform::PointerSource::kDeliverOrder + 50;
// Spots along a tape tried for a tap, middle first.
constexpr std::array<float, 11> kSpots = {0.5f, 0.35f, 0.65f, 0.2f,  0.8f, 0.1f,
                                          0.9f, 0.27f, 0.73f, 0.04f, 0.96f};
// Far beyond any real place in the queue of boxes, so a colour with no box to come sorts behind
// every colour that has one.
constexpr int kNotComing = 1 << 20;

// A tape still on its way out counts as gone, so it is neither tapped again nor counted as one to
// be freed.
bool Live(const Tape* t) {
  return t && !t->Removed() && !t->Removing();
}

bool Free(const Tape* t) {
  return Live(t) && t->CanRemove();
}

// Tapes that would become free once `x` is gone (a stickable over them still to go, other than
// `x`, keeps them covered); `withBox` counts those a box would take.
std::pair<int, int> WouldFree(const Level& level, const Tape& x, const Match3Controller* m3) {
  int withBox = 0;
  int other = 0;
  for (const kelvo::Ref<Tape>& ref : level.Tapes()) {
    Tape* y = ref.Get();
    // A tape that is already free gains nothing from the removal of `x`.
    if (!Live(y) || y == &x || y->CanRemove())
      continue;
    bool coveredByX = false;
    bool otherCover = false;
    for (const kelvo::Ref<Stickable>& over : y->OverStickables()) {
      const Stickable* s = over.Get();
      if (!s || s->Removed())
        continue;
      if (s == &x)
        coveredByX = true;
      else
        otherCover = true;
    }
    // With `x` and one other stickable still on top, the tape stays covered after `x` goes and is
    // not counted.
    if (!coveredByX || otherCover)
      continue;
    if (!m3 || m3->ExistsTapeContainerFor(y->ColorSet()))
      ++withBox;
    else
      ++other;
  }
  return {withBox, other};
}

// How soon a box of `colorSet` comes: 0 for the next one, kNotComing when it does not.
int Need(const Match3Controller& m3, const ColorSet* colorSet) {
  const auto& remain = m3.RemainContainerColorSets();  // the next last
  for (std::size_t i = 0; i < remain.size(); ++i) {
    // The list is read from its back: with five entries, a colour at index 3 is found at i = 1, so
    // one box comes before it.
    if (remain[remain.size() - 1 - i] == colorSet)
      return static_cast<int>(i);
  }
  return kNotComing;
}

// Counts the rolls of this colour that can be picked from the holder; zero when there is no
// holder.
int Waiting(const Match3Controller& m3, const ColorSet* colorSet) {
  const TemporaryTapeContainer* holder = m3.temporaryTapeContainer.Get();
  if (!holder)
    return 0;
  int n = 0;
  for (const TapeRoll* roll : holder->gameObject().GetComponentsInChildren<TapeRoll>()) {
    if (roll->CanPick() && roll->ColorSet() == colorSet)
      ++n;
  }
  return n;
}

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char may hold.
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The screen point of a UI rectangle's centre.
kelvo::Vector2 ScreenCentre(const kelvo::ui::RectTransform& rect) {
  kelvo::Vector3 corners[4];
  rect.GetWorldCorners(corners);
  // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre even when the
  // rectangle is rotated.
  const kelvo::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
  const kelvo::render::Camera* camera = nullptr;
  if (const auto* canvas = rect.gameObject().GetComponentInParent<kelvo::ui::Canvas>()) {
    if (canvas->GetRenderMode() == kelvo::ui::RenderMode::ScreenSpaceCamera)
      camera = canvas->WorldCamera();
  }
  return kelvo::ui::RectTransformUtility::WorldToScreenPoint(camera, centre);
}

// The reward popup's buttons: the one offering the ad and the one closing without it.
std::pair<kelvo::ui::Button*, kelvo::ui::Button*> PopupButtons(const RewardPopup& popup) {
  // "close" is tested before "reward", so a name holding both counts as the closing button. The
  // first close button and the last reward button win; without a reward button, the first one
  // matching neither word stands in. Either result may be null.
  kelvo::ui::Button* reward = nullptr;
  kelvo::ui::Button* close = nullptr;
  kelvo::ui::Button* other = nullptr;
  for (kelvo::ui::Button* b : popup.gameObject().GetComponentsInChildren<kelvo::ui::Button>()) {
    const std::string name = Lower(b->gameObject().Name());
    if (name.find("close") != std::string::npos) {
      close = close ? close : b;
    } else if (name.find("reward") != std::string::npos) {
      reward = b;
    } else if (!other) {
      other = b;
    }
  }
  return {reward ? reward : other, close};
}

}  // namespace

AutoPlayer::AutoPlayer(kelvo::Engine& engine, Options options)
    : engine(engine), options(std::move(options)) {
  hook = engine.AddHook(
      kelvo::Phase::Input, [this] { OnInput(); }, kHookOrder);
}

AutoPlayer::~AutoPlayer() {
  // The hook and the callback both capture this object, so both must be gone before it is; the
  // game gets back the handler it had before.
  engine.RemoveHook(hook);
  if (GameManager* game = hooked.Get())
    game->OnLevelFinished = std::move(previousOnLevelFinished);
}

std::string AutoPlayer::Summary() const {
  return "autoplay: " + std::to_string(completed) + " completed, " + std::to_string(failed) +
         " failed";
}

std::string AutoPlayer::FormatResult(const LevelResult& r) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", r.seconds);
  // Gives, for example, "level 3: completed, 12.5 s, 40 taps, plan".
  return "level " + std::to_string(r.levelNumber) + ": " + r.kind + ", " + seconds + " s, " +
         std::to_string(r.taps) + (r.taps == 1 ? " tap" : " taps") +
         (r.planFollowed ? ", plan" : "");
}

void AutoPlayer::OnInput() {
  // The release comes a frame after the press, at the same point, and ahead of every check below,
  // so that no press stays down when the level ends or the game object goes. The cooldown starts
  // from the release.
  if (pendingUp) {
    kelvo::platform::PointerSource::Current()->Deliver(
        {kelvo::platform::PointerAction::Up, -1, 0, *pendingUp});
    pendingUp.reset();
    cooldown = options.framesBetweenTaps;
    return;
  }
  GameManager* game = Main::GameManager();
  if (!game)
    return;
  Watch(*game);
  if (Done() || GaveUp())
    return;
  if (game->NoLevel()) {
    giveUpReason =
        "level " + std::to_string(game->PlayData().levelIndex + 1) + " could not be loaded";
    return;
  }
  if (cooldown > 0) {
    --cooldown;
    return;
  }
  // The popup must come first: MayAct refuses to act while it is open, so in the other order it
  // would not be answered.
  if (HandleRewardPopup(*game) || !MayAct(*game))
    return;
  // True means the plan has used this frame, be it only to wait; false leaves the choice to the
  // bot.
  if (options.followPlan && PlayByPlan(*game))
    return;
  // The decision number advances even when no tape or no point is found, so the next attempt after
  // a failed try may vary differently.
  if (Tape* tape = ChooseTape(*game, failedInRow, decisions++)) {
    if (std::optional<kelvo::Vector2> point = TapPoint(*game, *tape)) {
      Press(*point);
      ++levelTaps;
    }
  }
}

void AutoPlayer::Watch(GameManager& game) {
  // The callback is wrapped once for a given game object; wrapping it every frame would make the
  // handler call itself. The earlier handler is kept and still runs, after this one.
  if (hooked.Get() != &game) {
    hooked = kelvo::Ref<GameManager>(&game);
    previousOnLevelFinished = std::move(game.OnLevelFinished);
    game.OnLevelFinished = [this](int levelNumber, const std::string& kind) {
      OnLevelFinished(levelNumber, kind);
      if (previousOnLevelFinished)
        previousOnLevelFinished(levelNumber, kind);
    };
  }
  Level* level = game.CurrentLevel();
  // A level other than the one watched starts the clock, the counts and the plan afresh.
  if (level && watchedLevel.Get() != level) {
    watchedLevel = kelvo::Ref<Level>(level);
    levelStartTime = kelvo::Time::Now();
    levelTaps = 0;
    decisions = 0;
    follower.reset();
  }
}

void AutoPlayer::OnLevelFinished(int levelNumber, const std::string& kind) {
  // The level can end while the last tape still peels: its tap is checked now.
  if (follower)
    follower->ConfirmLastTap();
  // The follower is read here because it is dropped below; the level counts as played by plan only
  // if the follower reached its end.
  LevelResult r{levelNumber, kind, kelvo::Time::Now() - levelStartTime, levelTaps,
                follower && follower->Finished()};
  if (kind == "completed")
    ++completed;
  else if (kind == "failed")
    ++failed;
  if (kind == "failed") {
    // Only failures of the same level add up: level 7 failing twice gives 2, and level 8 failing
    // next gives 1. ChooseTape takes this number as its variation, so it also decides whether a
    // retry plays differently.
    failedInRow = levelNumber == failedLevel ? failedInRow + 1 : 1;
    failedLevel = levelNumber;
  } else if (kind == "completed") {
    failedInRow = 0;
    failedLevel = 0;
  }
  results.push_back(r);
  // Forgetting the level makes the next Watch reset the counters even if the game goes on with the
  // same level object.
  watchedLevel.Reset();
  follower.reset();
  if (options.report)
    options.report(FormatResult(r));
  if (failedInRow >= options.maxFailedTries) {
    giveUpReason = "level " + std::to_string(levelNumber) + " failed " +
                   std::to_string(failedInRow) + " times in a row";
  }
  if ((Done() || GaveUp()) && options.quitWhenDone)
    engine.Quit();
}

// A missing blocker or system service does not hold the bot back, whereas a missing level or event
// system does.
bool AutoPlayer::MayAct(const GameManager& game) const {
  const Level* level = game.CurrentLevel();
  if (!level || level->CurrentState() != Level::State::Playing || game.RetryRequested())
    return false;
  if (const auto* blocker = Main::InputBlocker(); blocker && blocker->Blocked())
    return false;
  if (!kelvo::ui::EventSystem::Current() || kelvo::Time::TimeScale() <= 0.f)
    return false;
  if (const auto* service = Main::SystemService(); service && service->AdPlaying())
    return false;
  if (const RewardPopup* popup = game.RewardPopup(); popup && popup->Opening())
    return false;
  if (const PausePopup* popup = game.pausePopup.Get(); popup && popup->Opening())
    return false;
  return true;
}

// Returns true as long as the popup is open, whether or not a button was pressed, so that no tape
// is tapped behind it.
bool AutoPlayer::HandleRewardPopup(GameManager& game) {
  RewardPopup* popup = game.RewardPopup();
  if (!popup || !popup->Opening()) {
    // A negative time means no popup is being timed, so the next one gets its full wait.
    rewardPopupSince = -1.0;
    return false;
  }
  const auto* blocker = Main::InputBlocker();
  const auto* service = Main::SystemService();
  if ((blocker && blocker->Blocked()) || !kelvo::ui::EventSystem::Current() ||
      (service && service->AdPlaying()))
    return true;  // animating, or the ad is on: wait
  // Unscaled time keeps running at time scale zero. The wait starts at the first frame on which
  // the popup can be pressed, not when it begins to open.
  const double now = kelvo::Time::UnscaledTime();
  if (rewardPopupSince < 0.0)
    rewardPopupSince = now;
  const auto [reward, close] = PopupButtons(*popup);
  const bool ready = GameSettings::HideAd() || (service && service->RewardedReady());
  // Stays null while the ad is not ready and the wait is not over. With a wait of 10 seconds, the
  // close button is taken once more than 10 have passed.
  kelvo::ui::Button* target = nullptr;
  if (ready)
    target = reward;
  else if (now - rewardPopupSince > options.rewardWaitSeconds)
    target = close;
  if (target) {
    if (auto* rect = target->gameObject().GetComponent<kelvo::ui::RectTransform>()) {
      Press(ScreenCentre(*rect));
      rewardPopupSince = now;  // the popup may stay (no ad after all): try again later
    }
  }
  return true;
}

// Counting is left to the callers, so presses on the popup or on a locked box do not add to
// levelTaps.
void AutoPlayer::Press(const kelvo::Vector2& point) {
  kelvo::platform::PointerSource::Current()->Deliver(
      {kelvo::platform::PointerAction::Down, -1, 0, point});
  pendingUp = point;
}

bool AutoPlayer::PlayByPlan(GameManager& game) {
  Level* level = game.CurrentLevel();
  if (!level)
    return false;
  // The follower is made on the first frame the level can be played and lives until Watch or
  // OnLevelFinished drops it.
  if (!follower) {
    follower = std::make_unique<PlanFollower>(*level);
    if (follower->Abandoned()) {
      WarnPlanLeft(*level);
      return false;
    }
  }
  // An abandoned follower is kept rather than cleared: clearing it would build the plan again each
  // frame and repeat the warning.
  if (follower->Abandoned())
    return false;
  const PlanFollower::Action action = follower->Next(game);
  switch (action.kind) {
    case PlanFollower::Action::Kind::Wait:
    // A finished plan still claims the frame, which keeps the bot from adding taps of its own
    // while the level winds up.
    case PlanFollower::Action::Kind::Done:
      return true;
    case PlanFollower::Action::Kind::Abandon:
      WarnPlanLeft(*level);
      return false;
    case PlanFollower::Action::Kind::Tap:
      if (std::optional<kelvo::Vector2> point = TapPoint(game, *action.tape)) {
        Press(*point);
        ++levelTaps;
        // The follower hears of the tap only after a press was really made; without a tap point
        // its plan does not move on.
        follower->Pressed(action);
        return true;
      }
      // No spot reaches the tape through the catcher (which prefers tapes with an open box).
      if (follower->Unreachable(action, PlanFollower::Settled(game.Match3Controller()))) {
        WarnPlanLeft(*level);
        return false;
      }
      // The follower has not given up on the tape yet, so the same move is tried again on a later
      // frame.
      return true;
    case PlanFollower::Action::Kind::Unlock:
      if (auto* rect = action.box->gameObject().GetComponent<kelvo::ui::RectTransform>()) {
        Press(ScreenCentre(*rect));
        follower->Pressed(action);
      }
      return true;
  }
  return true;
}

void AutoPlayer::WarnPlanLeft(const Level& level) {
  std::string line = "level " + std::to_string(level.LevelIndex() + 1) + ": ";
  // NextMove counts from zero: a value of 3 in a plan of 30 reads "move 4 of 30".
  if (follower->HasPlan())
    line += "plan left at move " + std::to_string(follower->NextMove() + 1) + " of " +
            std::to_string(follower->MoveCount()) + ": ";
  else
    line += "no plan: ";
  line += follower->Reason() + "; the bot chooses from here";
  if (options.report)
    options.report(line);
  else
    kelvo::Log::Warning(line);
}

Tape* AutoPlayer::TapeForTheHolder(const GameManager& game) {
  const Level* level = game.CurrentLevel();
  if (!level)
    return nullptr;
  const Match3Controller* m3 = game.Match3Controller();
  Tape* first = nullptr;
  for (const kelvo::Ref<Tape>& ref : level->Tapes()) {
    Tape* t = ref.Get();
    if (!Free(t))
      continue;
    // A free tape whose colour has no box goes to the holder, so the first such tape ends the
    // search. If every free tape has a box, the first free one is returned instead; null means
    // none is free.
    if (m3 && !m3->ExistsTapeContainerFor(t->ColorSet()))
      return t;
    if (!first)
      first = t;
  }
  return first;
}

Tape* AutoPlayer::ChooseTape(const GameManager& game, int variation, int decision) {
  const Level* level = game.CurrentLevel();
  if (!level)
    return nullptr;
  const Match3Controller* m3 = game.Match3Controller();
  // Decide once the boxes have settled: a box on its way changes which colours have room.
  // (Asked before weighing the candidates, which the bot would otherwise do every frame.)
  if (m3 && m3->Animating())
    return nullptr;
  // `box` tells whether a box takes the tape now, and the two `frees` counts come from WouldFree.
  // `index` is the place in the level's list and differs for every candidate, so the comparisons
  // below have no ties.
  struct Candidate {
    Tape* tape;
    bool box;
    int freesWithBox;
    int freesOther;
    int need;
    int waiting;
    int index;
  };
  std::vector<Candidate> candidates;
  int index = 0;
  for (const kelvo::Ref<Tape>& ref : level->Tapes()) {
    Tape* t = ref.Get();
    ++index;
    if (!Free(t))
      continue;
    const ColorSet* colorSet = t->ColorSet();
    const auto [withBox, other] = WouldFree(*level, *t, m3);
    // Without a controller every tape counts as having a box, and the holder figures are zero.
    candidates.push_back({t, !m3 || m3->ExistsTapeContainerFor(colorSet), withBox, other,
                          m3 ? Need(*m3, colorSet) : 0, m3 ? Waiting(*m3, colorSet) : 0, index});
  }
  if (candidates.empty())
    return nullptr;
  const bool anyBox =
      std::any_of(candidates.begin(), candidates.end(), [](const Candidate& c) { return c.box; });
  // After failed tries, some decisions (picked by the try and the decision's number) take the
  // runner-up, so that a retry of the same colours plays differently.
  const auto varied = [&](auto better) -> Tape* {
    // `better` serves as the less-than, so the minimum is the best candidate.
    const auto best = std::min_element(candidates.begin(), candidates.end(), better);
    if (variation <= 0 || candidates.size() < 2)
      return best->tape;
    // Mixes the try and the decision into a number that looks random but repeats exactly for the
    // same pair. Unsigned arithmetic wraps, so overflow is well defined. Roughly one decision in
    // three goes to the runner-up, the rest to the best.
    std::uint32_t h = static_cast<std::uint32_t>(variation) * 2654435761u ^
                      static_cast<std::uint32_t>(decision) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    if (h % 3 != 0)
      return best->tape;
    const Candidate* second = nullptr;
    for (const Candidate& c : candidates) {
      if (&c != &*best && (!second || better(c, *second)))
        second = &c;
    }
    // Not null here, as at least two candidates exist and only the best was skipped.
    return second->tape;
  };
  if (anyBox) {
    // Into a box: the tape that frees the most, the top of the stack among equals.
    return varied([](const Candidate& a, const Candidate& b) {
      // The comparison is turned round so that larger values come first: a boxed tape freeing two
      // boxed tapes beats one freeing one, whatever else the latter frees. `box` leads because
      // candidates without a box are in the list too.
      return std::make_tuple(a.box, a.freesWithBox, a.freesOther, a.index) >
             std::make_tuple(b.box, b.freesWithBox, b.freesOther, b.index);
    });
  }
  if (m3 && !m3->ExistsSpaceFor(candidates.front().tape->ColorSet()))
    return nullptr;  // the holder is full: the level's own check takes over
  return varied([](const Candidate& a, const Candidate& b) {
    // Values that should be large are negated so that one less-than serves for all. Freeing a tape
    // that has a box comes first; with that equal, a colour needed next (0) beats one needed two
    // boxes later (2), and then the colour with more rolls waiting wins.
    return std::make_tuple(-a.freesWithBox, a.need, -a.waiting, -a.freesOther, -a.index) <
           std::make_tuple(-b.freesWithBox, b.need, -b.waiting, -b.freesOther, -b.index);
  });
}

std::optional<kelvo::Vector2> AutoPlayer::TapPoint(const GameManager& game, Tape& tape) {
  const PointerDownCatcher* catcher = game.pointerDownCatcher.Get();
  kelvo::render::Camera* camera = kelvo::render::Camera::Main();
  kelvo::physics::PhysicsWorld* world = kelvo::physics::PhysicsWorld::Current();
  if (!catcher || !camera || !world)
    return std::nullopt;
  const kelvo::ui::EventSystem* events = kelvo::ui::EventSystem::Current();
  const kelvo::Ref<Match3Controller> m3(game.Match3Controller());
  const auto exists = [m3](const ColorSet* colorSet) {
    return m3 && m3->ExistsTapeContainerFor(colorSet);
  };
  const kelvo::Vector3 cameraPosition = camera->transform().Position();
  const float catcherZ = catcher->transform().Position().z;
  const auto mask = static_cast<std::uint32_t>(catcher->SelfLayerMask());
  const int width = kelvo::Screen::Width();
  const int height = kelvo::Screen::Height();
  // Uses the catcher's own hit capacity, so the rehearsed sweep has the same room for results.
  std::vector<kelvo::physics::RaycastHit> hits(PointerDownCatcher::kHitCapacity);
  std::vector<kelvo::ui::RaycastResult> uiHits;
  std::optional<kelvo::Vector2> fallback;

  for (const float t : kSpots) {
    const kelvo::Vector3 onBoard = tape.GetPositionAt(t);
    // The point is moved to the catcher's depth before projecting, because that is where the
    // press's ray will land; at the tape's own depth a perspective camera would shift it.
    const kelvo::Vector3 s = camera->WorldToScreenPoint({onBoard.x, onBoard.y, catcherZ});
    // Drops points behind the camera or within a pixel of the edge: at a width of 1080, x must lie
    // between 1 and 1079.
    if (s.z <= 0.f || s.x < 1.f || s.y < 1.f || s.x > width - 1.f || s.y > height - 1.f)
      continue;
    const kelvo::Vector2 screen(s.x, s.y);
    // The press must reach the catcher, not a widget drawn over the board.
    if (events) {
      kelvo::ui::PointerEventData probe;
      probe.position = screen;
      events->RaycastAll(probe, uiHits);
      // The front entry is the topmost widget, so anything else there would swallow the press.
      if (uiHits.empty() || uiHits.front().gameObject.Get() != &catcher->gameObject())
        continue;
    }
    // The catcher's own steps: its ray, then the sphere sweep and the preference order.
    const kelvo::Vector3 w = camera->ScreenToWorldPoint({screen.x, screen.y, 1.f});
    kelvo::physics::RaycastHit rayHit;
    if (!world->Raycast(cameraPosition, w - cameraPosition, rayHit, camera->FarClipPlane(), mask))
      continue;
    const kelvo::Vector3 p = rayHit.point;
    // The sphere starts at the camera's depth and ends one unit beyond the catcher: with the
    // camera at z -10 and the catcher at 0 it travels 11.
    const int n = world->SphereCastNonAlloc(
        {p.x, p.y, cameraPosition.z}, catcher->radius, {0.f, 0.f, 1.f}, hits,
        (catcherZ - cameraPosition.z) + 1.f, GameSettings::OverlapLayerMask().value);
    // The buffer is reused for each spot, so entries past `n` may be left from an earlier one and
    // must not be read.
    const std::span<const kelvo::physics::RaycastHit> swept(hits.data(), static_cast<size_t>(n));
    if (PointerDownCatcher::ChooseTape(swept, exists) != &tape)
      continue;
    bool crowded = false;
    for (const kelvo::physics::RaycastHit& hit : swept) {
      const Tape* other =
          hit.collider ? hit.collider->gameObject().GetComponentInParent<Tape>() : nullptr;
      // Another free tape under the same spot means the catcher had to choose between them, so a
      // spot without one is preferred.
      if (other && other != &tape && Free(other))
        crowded = true;
    }
    if (!crowded)
      return screen;
    // Keeps the first crowded spot, the one nearest the front of kSpots, for when no clear spot
    // turns up. If no spot worked at all, the result is empty.
    if (!fallback)
      fallback = screen;
  }
  return fallback;
}

}  // namespace Pellora

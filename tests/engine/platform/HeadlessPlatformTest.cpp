/*
 * Runs the engine without a window and checks what reaches the game from scripted input. A parsed
 * script is given to the headless platform, which delivers its events at their frames; the tests
 * watch them both through a pointer subscription and through the Input facade read by a component.
 * Further tests cover pointer positions on a resized target, fallback screen values, a whole run
 * from a config with its screenshot and exit code, and listeners that leave during a delivery. An
 * engine is built before the platform or the objects that use it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kelvo/core/Application.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/platform/HeadlessPlatform.h"
#include "kelvo/platform/Input.h"
#include "kelvo/platform/PointerSource.h"
#include "kelvo/platform/Run.h"
#include "kelvo/render/Camera.h"
#include "kelvo/render/SdlBackend.h"
#include "kelvo/render/TextureLoader.h"
#include "support/LogCapture.h"

namespace kelvo::test {
namespace {

// A small portrait screen with a fixed seed and one worker. The sizes are also the pixel space
// that script positions refer to.
EngineConfig Small() {
  EngineConfig c;
  c.headless = true;
  c.screenWidth = 120;
  c.screenHeight = 200;
  c.seed = 1;
  c.workerThreads = 1;
  return c;
}

// Records what the platform delivers, with the frame and the Input facade's view of it.
class Recorder : public Component {
  KELVO_COMPONENT(Recorder, Component)
 public:
  std::vector<std::string> seen;

 protected:
  // The order of these checks is the order of entries within a frame, whatever order the script
  // used.
  void Update() override {
    const int f = Time::FrameCount();
    if (Input::GetMouseButtonDown(0))
      seen.push_back(std::to_string(f) + " pressed");
    if (Input::GetMouseButtonUp(0))
      seen.push_back(std::to_string(f) + " released");
    if (Input::GetKeyDown(KeyCode::Escape))
      seen.push_back(std::to_string(f) + " escape");
    // The button is down over several frames; limiting this to frame 4 gives one entry and shows
    // the move in the frame that delivers it.
    if (Input::GetMouseButton(0) && f == 4) {
      const Vector3 m = Input::MousePosition();
      seen.push_back("held at " + std::to_string(int(m.x)) + "," + std::to_string(int(m.y)));
    }
  }
};

TEST(HeadlessPlatform, DeliversScriptedEventsAtTheirFrames) {
  Engine engine(Small());
  platform::HeadlessPlatform headless(engine);
  std::string error;
  auto script = platform::InputScript::Parse(
      "at frame 2: down 10 20\nat frame 4: move 30 40\nat frame 5: up 30 40\n"
      "at frame 5: key down escape\nat frame 7: quit\n",
      &error);
  ASSERT_TRUE(script) << error;
  headless.SetScript(*script);
  std::vector<std::string> events;
  platform::PointerSource::Current()->Subscribe([&](const platform::PointerEvent& e) {
    // An entry reads frame:action@x,y. In the expected list down, move and up appear as 0, 1 and
    // 2, so the numbering of the enum matters here.
    events.push_back(std::to_string(Time::FrameCount()) + ":" + std::to_string(int(e.action)) +
                     "@" + std::to_string(int(e.position.x)) + "," +
                     std::to_string(int(e.position.y)));
    // While a pointer is down the source lists it as pressed.
    if (e.action == platform::PointerAction::Down) {
      // The list of pointers has to be brought up to date before the listeners are called.
      EXPECT_TRUE(platform::PointerSource::Current()->Pointers().at(0).pressed);
    }
  });
  auto* rec = GameObject::Create("rec")->AddComponent<Recorder>();
  // The limit of 100 is never reached, because the script's quit ends the run at frame 7.
  engine.RunFrames(100);
  EXPECT_EQ(engine.Time().FrameCount(), 7);  // quit at frame 7
  EXPECT_EQ(events, (std::vector<std::string>{"2:0@10,20", "4:1@30,40", "5:2@30,40"}));
  // The facade shows the press and the release in the same frames as the subscription above, so
  // input is delivered before components update.
  EXPECT_EQ(rec->seen,
            (std::vector<std::string>{"2 pressed", "held at 30,40", "5 released", "5 escape"}));
}

TEST(HeadlessPlatform, ScriptPositionsAreScreenPixelsMappedToTheRenderTarget) {
  // The same script on a full-size target and on one the adaptive resolution lowered: the
  // pointer lands on the same spot of the picture.
  for (const auto& [w, h] : {std::pair{120, 200}, std::pair{75, 125}}) {
    Engine engine(Small());
    platform::HeadlessPlatform headless(engine);
    // The config still says 120 by 200; just the render target changes. On 75 by 125 the script's
    // 60, 100 becomes 37.5, 62.5, and its right edge 120 becomes 75.
    Screen::SetResolution(w, h);
    headless.SetScript(
        *platform::InputScript::Parse("at frame 1: down 60 100\n"
                                      "at frame 2: up 120 0\n"));
    std::vector<Vector2> seen;
    platform::PointerSource::Current()->Subscribe(
        [&](const platform::PointerEvent& e) { seen.push_back(e.position); });
    engine.RunFrames(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (Vector2{w * 0.5f, h * 0.5f})) << w << "x" << h;
    EXPECT_EQ(seen[1], (Vector2{float(w), 0.f})) << w << "x" << h;
  }
}

TEST(HeadlessPlatform, AZeroRefreshRateOrDpiFallsBackWithOneWarningEach) {
  EngineConfig c = Small();
  c.dpi = 0.f;
  c.refreshRate = 0.0;
  Engine engine(c);
  // Capturing begins once the engine exists, so the warnings counted below come from the
  // platform's creation and its frames.
  testing_support::LogCapture warnings(kelvo::LogLevel::Warning);
  {
    platform::HeadlessPlatform headless(engine);
    engine.RunFrames(3);
  }
  // Read after the platform is gone: the fallbacks stay in Screen.
  EXPECT_EQ(Screen::Dpi(), Screen::kFallbackDpi);
  EXPECT_EQ(Screen::RefreshRate(), 60.0);
  // Three frames ran, yet there is one warning for each value and not one for each frame.
  ASSERT_EQ(warnings.Messages(kelvo::LogLevel::Warning).size(), 2u);
  EXPECT_NE(warnings.Messages(kelvo::LogLevel::Warning)[0].find("dpi"), std::string::npos);
  EXPECT_NE(warnings.Messages(kelvo::LogLevel::Warning)[1].find("refresh rate"), std::string::npos);
}

TEST(HeadlessPlatform, RunWritesTheScreenshotOfTheLastFrame) {
  // The process id keeps test processes that run at the same time out of each other's files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kelvo_platform_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  EngineConfig config = Small();
  config.frames = 3;
  config.screenshotPath = (dir / "shot.png").string();
  config.inputScript = (dir / "input.txt").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before Run
  // reads it.
  std::ofstream(config.inputScript) << "at frame 1: down 5 5\n";
  Engine engine(config);
  auto* cam = GameObject::Create("Camera")->AddComponent<render::Camera>();
  cam->SetBackgroundColor({0.f, 0.5f, 1.f, 1.f});
  EXPECT_EQ(platform::Run(engine, config), 0);
  EXPECT_EQ(engine.Time().FrameCount(), 3);
  std::shared_ptr<render::Texture> shot = render::LoadTexture(config.screenshotPath);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->Width(), 120);
  EXPECT_EQ(shot->Height(), 200);
  // The centre pixel shows the camera's background: 0.5 * 255 = 127.5, which is stored as 128.
  EXPECT_EQ(shot->GetPixel(60, 100), (Color32{0, 128, 255, 255}));

  // A script's step lines set their frames' steps (a recorded window session).
  std::ofstream(config.inputScript) << "at frame 2: step 0.5\n";
  Engine stepped(config);
  EXPECT_EQ(platform::Run(stepped, config), 0);
  // The config still asks for three frames. The second takes 0.5 s from the script, and the other
  // two take the fixed step.
  EXPECT_FLOAT_EQ(static_cast<float>(stepped.Time().UnscaledTime()), 0.5f + 2 * config.fixedStep);

  // A malformed script stops the run before the first frame.
  std::ofstream(config.inputScript) << "at frame one: down 5 5\n";
  Engine second(config);
  EXPECT_EQ(platform::Run(second, config), 1);
  // The failure is told by the exit code 1, and no frame has run.
  EXPECT_EQ(second.Time().FrameCount(), 0);
  std::filesystem::remove_all(dir);
}

TEST(PointerSource, ListenersMayUnsubscribeWhileBeingCalled) {
  Engine engine(Small());
  platform::PointerSource& source = engine.Module<platform::PointerSource>();
  int first = 0, second = 0;
  // Declared ahead of the subscription because the listener captures it by reference and needs the
  // id that Subscribe returns.
  platform::PointerSource::ListenerId a = 0;
  a = source.Subscribe([&](const platform::PointerEvent&) {
    ++first;
    source.Unsubscribe(a);
  });
  source.Subscribe([&](const platform::PointerEvent&) { ++second; });
  source.Deliver({platform::PointerAction::Down, 0, 0, {1, 1}});
  source.Deliver({platform::PointerAction::Up, 0, 0, {1, 1}});
  EXPECT_EQ(first, 1);
  // The second listener hears both events: the first one leaving in the middle of a delivery must
  // not make the source skip its neighbour.
  EXPECT_EQ(second, 2);
  EXPECT_TRUE(source.Pointers().empty());  // a lifted finger is gone
}

}  // namespace
}  // namespace kelvo::test

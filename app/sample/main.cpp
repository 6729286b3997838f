// The engine sample: a perspective camera on vertex-coloured, partly transparent meshes and
// sprites at several sorting orders, a particle burst and a keyframed panel; a camera-space
// canvas (a tray with a strip that sorts among the world renderers) and an overlay canvas with
// an image, texts (one Japanese line), a button and a toggle that react to taps. Run in a
// window or headless:
//   kelvo_sample [--headless] [--frames N] [--screenshot PATH] [--input FILE] [--size WxH]
//                [--services]
// With --services the framework's scene starts too (system service, ads, analytics, sound, debug
// menu on the simulated SDKs), so its files appear in the data folder: analytics.jsonl and the
// preference file with the framework record.
// A pointer readout shows what the framework's full-screen pointer tracking sees.
// app/sample/taps.txt taps the button twice and the toggle once (540 × 960 pixels), then drags
// across the picture.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "PointerReadout.h"
#include "framework/hypercasual/FrameworkScene.h"
#include "framework/hypercasual/SystemService.h"
#include "framework/hypercasual/device/OutsideServices.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/platform/Run.h"
#include "kelvo/render/Animation.h"
#include "kelvo/render/Camera.h"
#include "kelvo/render/MeshFilter.h"
#include "kelvo/render/MeshRenderer.h"
#include "kelvo/render/ParticleBurst.h"
#include "kelvo/render/RegisterTypes.h"
#include "kelvo/render/SpriteRenderer.h"
#include "kelvo/ui/Button.h"
#include "kelvo/ui/Canvas.h"
#include "kelvo/ui/CanvasScaler.h"
#include "kelvo/ui/EventSystem.h"
#include "kelvo/ui/GraphicRaycaster.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/Text.h"
#include "kelvo/ui/Toggle.h"
#include "sdk/StandIns.h"

namespace {

using namespace kelvo;

constexpr const char* kUsage = R"(usage: kelvo_sample [options]

  (no option)             a window, the mouse as finger
  --headless              no window: fixed frame step (needs --frames or --input)
  --frames N              stop after N frames (0 to 1000000000)
  --input FILE            headless: scripted input (see the README); without --frames the run
                          ends on the frame after its last event
  --screenshot PATH       save the last frame as PNG
  --size WxH              the screen, each side 1 to 8192 pixels
  --dpi N, --refresh-rate HZ   the simulated screen (0 to 2000 dpi, 0 to 1000 Hz)
  --seed S, --data-dir DIR, --assets DIR   as for the game
  --services              also start the framework's scene on the simulated SDKs, which take
                          the game's SDK flags (pellora --help)
  --help                  this text

Without a display the sample says so and runs 120 headless frames instead.
)";

// Frames of the headless run played when no display is found.
constexpr int kDemoFrames = 120;

class Spinner : public Component {
  KELVO_COMPONENT(Spinner, Component)
  float degreesPerSecond = 45.f;

 protected:
  void Update() override { transform().Rotate({0, 0, 1}, degreesPerSecond * Time::DeltaTime()); }
};

// Replays the burst on its object every `period` seconds (the burst deactivates its own object
// when done, so this sits on the parent).
class BurstLoop : public Component {
  KELVO_COMPONENT(BurstLoop, Component)
  Ref<render::ParticleBurst> burst;
  float period = 1.2f;

 protected:
  void Update() override {
    elapsed_ += Time::DeltaTime();
    if (elapsed_ < period || !burst)
      return;
    elapsed_ = 0.f;
    burst->gameObject().SetActive(true);
    burst->Play();
  }

 private:
  float elapsed_ = 1e9f;
};

// A striped texture: white and light grey bands, so repeats and cuts are visible.
std::shared_ptr<render::Texture> Stripes() {
  auto t = std::make_shared<render::Texture>(32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool band = ((x + y) / 8) % 2 == 0;
      const bool edge = y < 2;  // a dark line at each repeat's start
      const std::uint8_t v = edge ? 90 : (band ? 255 : 200);
      t->SetPixel(x, y, {v, v, v, 255});
    }
  }
  t->SetName("Stripes");
  return t;
}

// A tape-like strip of `width` × `length` in the local xy plane, texture repeating once per
// unit of length, coloured from `base` at one end to `tip` at the other.
void Strip(render::Mesh& mesh, float width, float length, Color32 base, Color32 tip) {
  std::vector<Vector3> v;
  std::vector<Vector2> uv;
  std::vector<Color32> c;
  std::vector<int> t;
  const int segments = 4;
  for (int i = 0; i <= segments; ++i) {
    const float s = static_cast<float>(i) / segments;
    const Color col = Color::LerpUnclamped(base.ToColor(), tip.ToColor(), s);
    for (int side = 0; side < 2; ++side) {
      v.push_back({side ? width * 0.5f : -width * 0.5f, s * length, 0.f});
      uv.push_back({static_cast<float>(side), s * length});
      c.push_back(Color32::FromColor(col));
    }
  }
  for (int i = 0; i < segments; ++i) {
    const int a = 2 * i;
    t.insert(t.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
  }
  mesh.Clear();
  mesh.SetVertices(v);
  mesh.SetUVs(uv);
  mesh.SetColors32(c);
  mesh.SetTriangles(t);
  mesh.RecalculateNormals();
}

// A UI object under `parent` with a rectangle: anchors, centre pivot, position and size in UI
// units.
ui::RectTransform* UiObject(const char* name, Transform* parent, Vector2 anchorMin,
                            Vector2 anchorMax, Vector2 position, Vector2 size) {
  GameObject* g = GameObject::Create(name, parent);
  ui::RectTransform* rect = ui::RectTransform::AddTo(*g);
  rect->SetAnchors(anchorMin, anchorMax);
  rect->SetPivot({0.5f, 0.5f});
  rect->SetAnchoredPosition(position);
  rect->SetSizeDelta(size);
  return rect;
}

ui::Text* Label(const char* name, Transform* parent, std::string text, int size, Color color) {
  ui::RectTransform* rect = UiObject(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* t = rect->gameObject().AddComponent<ui::Text>();
  t->SetText(std::move(text));
  t->SetFontSize(size);
  t->SetAlignment(render::TextAnchor::MiddleCenter);
  t->SetColor(color);
  return t;
}

ui::Canvas* MakeCanvas(const char* name, int sortingOrder) {
  GameObject* g = GameObject::Create(name);
  ui::RectTransform::AddTo(*g);
  auto* canvas = g->AddComponent<ui::Canvas>();
  canvas->SetSortingOrder(sortingOrder);
  auto* scaler = g->AddComponent<ui::CanvasScaler>();
  scaler->SetUiScaleMode(ui::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({1080.f, 1920.f});
  scaler->SetMatchWidthOrHeight(0.5f);
  g->AddComponent<ui::GraphicRaycaster>();
  return canvas;
}

void BuildUi(render::Camera* camera) {
  GameObject::Create("EventSystem")->AddComponent<ui::EventSystem>();
  auto rounded = render::Sprite::RoundedRect(96, 96, 40.f);

  // Camera-space tray below the board: it lives in world space 12 units in front of the camera.
  ui::Canvas* tray = MakeCanvas("TrayCanvas", 0);
  tray->SetRenderMode(ui::RenderMode::ScreenSpaceCamera);
  tray->SetWorldCamera(camera);
  tray->SetPlaneDistance(12.f);
  Transform* trayRoot = &tray->transform();
  ui::RectTransform* trayPanel =
      UiObject("Tray", trayRoot, {0.5f, 0.f}, {0.5f, 0.f}, {0, 380}, {960, 220});
  auto* trayImage = trayPanel->gameObject().AddComponent<ui::Image>();
  trayImage->SetSprite(rounded);
  trayImage->SetImageType(ui::ImageType::Sliced);
  trayImage->SetColor({0.9f, 0.9f, 1.f, 0.35f});
  Label("TrayLabel", trayPanel, "Boxes", 56, {1, 1, 1, 0.9f});
  // A roll's strip under the camera-space canvas: a world renderer at sorting order 1000.
  GameObject* strip = GameObject::Create("Strip", trayPanel);
  strip->transform().SetLocalPosition({-330.f, -60.f, 0.f});
  strip->transform().SetLocalScale({60.f, 140.f, 1.f});
  Strip(strip->AddComponent<render::MeshFilter>()->GetMesh(), 1.f, 1.f, {226, 59, 59, 255},
        {250, 140, 120, 255});
  strip->AddComponent<render::MeshRenderer>()->SetSortingOrder(1000);

  // Overlay: a Japanese title, a button counting taps and a sound toggle.
  ui::Canvas* overlay = MakeCanvas("OverlayCanvas", 10);
  Transform* root = &overlay->transform();
  ui::RectTransform* banner =
      UiObject("Banner", root, {0.f, 1.f}, {1.f, 1.f}, {0, -130}, {-80, 150});
  auto* bannerImage = banner->gameObject().AddComponent<ui::Image>();
  bannerImage->SetSprite(rounded);
  bannerImage->SetImageType(ui::ImageType::Sliced);
  bannerImage->SetColor({0.1f, 0.1f, 0.15f, 0.75f});
  Label("Title", banner, "日本語のテキスト", 72, Color::White());

  ui::RectTransform* buttonRect =
      UiObject("Button", root, {0.5f, 0.f}, {0.5f, 0.f}, {0, 140}, {520, 150});
  auto* buttonImage = buttonRect->gameObject().AddComponent<ui::Image>();
  buttonImage->SetSprite(rounded);
  buttonImage->SetImageType(ui::ImageType::Sliced);
  buttonImage->SetColor({0.25f, 0.7f, 0.35f, 1.f});
  auto* button = buttonRect->gameObject().AddComponent<ui::Button>();
  button->SetTargetGraphic(buttonImage);
  ui::Text* buttonLabel = Label("Label", buttonRect, "Tap me", 60, Color::White());
  auto taps = std::make_shared<int>(0);
  const Ref<ui::Text> labelRef(buttonLabel);
  button->OnClick().AddListener([taps, labelRef] {
    ++*taps;
    if (labelRef)
      labelRef->SetText("Taps: " + std::to_string(*taps));
  });

  ui::RectTransform* toggleRect =
      UiObject("Toggle", root, {0.5f, 1.f}, {0.5f, 1.f}, {-180, -330}, {120, 120});
  auto* toggleImage = toggleRect->gameObject().AddComponent<ui::Image>();
  toggleImage->SetSprite(rounded);
  toggleImage->SetImageType(ui::ImageType::Sliced);
  toggleImage->SetColor({0.9f, 0.9f, 0.95f, 1.f});
  ui::RectTransform* markRect =
      UiObject("Check", toggleRect, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {70, 70});
  auto* mark = markRect->gameObject().AddComponent<ui::Image>();
  mark->SetSprite(render::Sprite::Circle(64));
  mark->SetColor({0.2f, 0.5f, 0.95f, 1.f});
  auto* toggle = toggleRect->gameObject().AddComponent<ui::Toggle>();
  toggle->SetTargetGraphic(toggleImage);
  toggle->SetMarkGraphic(mark);
  toggle->SetIsOn(true);
  ui::RectTransform* statusRect =
      UiObject("Status", root, {0.5f, 1.f}, {0.5f, 1.f}, {110, -330}, {420, 120});
  auto* status = statusRect->gameObject().AddComponent<ui::Text>();
  status->SetText("Sound: on");
  status->SetFontSize(56);
  status->SetAlignment(render::TextAnchor::MiddleLeft);
  status->SetColor(Color::White());
  const Ref<ui::Text> statusRef(status);
  toggle->OnValueChanged().AddListener([statusRef](bool on) {
    if (statusRef)
      statusRef->SetText(on ? "Sound: on" : "Sound: off");
  });

  // Full-screen pointer tracking: every press nothing nearer claims reaches the handler; the
  // readout shows the main pointer and a dot under the finger.
  GameObject* input = GameObject::Create("FullScreenInput");
  auto* handler = input->AddComponent<Orvik::HyperCasual::FullScreenInputHandler>();
  handler->attachedCamera = camera;
  ui::RectTransform* readoutRect =
      UiObject("PointerReadout", root, {0.f, 1.f}, {1.f, 1.f}, {0, -520}, {-80, 130});
  auto* readoutBack = readoutRect->gameObject().AddComponent<ui::Image>();
  readoutBack->SetSprite(rounded);
  readoutBack->SetImageType(ui::ImageType::Sliced);
  readoutBack->SetColor({0.1f, 0.1f, 0.15f, 0.6f});
  readoutBack->SetRaycastTarget(false);
  ui::Text* readoutText = Label("Text", readoutRect, "pointer up", 36, Color::White());
  readoutText->SetRaycastTarget(false);
  ui::RectTransform* dotRect = UiObject("PointerDot", root, {0, 0}, {0, 0}, {0, 0}, {70, 70});
  auto* dotImage = dotRect->gameObject().AddComponent<ui::Image>();
  dotImage->SetSprite(render::Sprite::Circle(64));
  dotImage->SetColor({1.f, 0.85f, 0.2f, 0.8f});
  dotImage->SetRaycastTarget(false);
  dotRect->gameObject().SetActive(false);
  auto* readout = input->AddComponent<PointerReadout>();
  readout->handler = handler;
  readout->text = readoutText;
  readout->dot = dotRect;
  readout->canvas = overlay;
}

render::Camera* BuildWorld() {
  GameObject* camera = GameObject::Create("Main Camera");
  camera->transform().SetPosition({0.f, -3.f, -14.f});
  camera->transform().SetEulerAngles({-12.f, 0.f, 0.f});
  auto* cam = camera->AddComponent<render::Camera>();
  cam->SetFieldOfView(50.f);
  cam->SetBackgroundColor({0.13f, 0.15f, 0.22f, 1.f});

  // The board: a large, dark, opaque quad behind everything.
  GameObject* board = GameObject::Create("Board");
  board->transform().SetPosition({0.f, 0.f, 0.05f});
  Strip(board->AddComponent<render::MeshFilter>()->GetMesh(), 5.f, 8.f, {40, 46, 70, 255},
        {60, 70, 110, 255});
  board->transform().SetPosition({0.f, -4.f, 0.05f});
  board->AddComponent<render::MeshRenderer>()->SetSortingOrder(-10);

  // Tapes: textured, vertex-coloured, 95 % opaque, crossing, each one stacking order nearer.
  auto stripes = std::make_shared<render::Material>("Tape", Color::White(), Stripes());
  const struct {
    Vector3 position;
    float angle;
    Color32 base, tip;
  } tapes[] = {{{-1.2f, -3.f, 0.f}, 20.f, {226, 59, 59, 242}, {250, 120, 100, 242}},
               {{1.3f, -3.2f, -0.0078125f}, -25.f, {59, 140, 226, 242}, {120, 190, 250, 242}},
               {{0.f, -1.5f, -0.015625f}, 90.f, {250, 200, 40, 242}, {255, 240, 140, 242}}};
  int order = 0;
  for (const auto& tape : tapes) {
    GameObject* g = GameObject::Create("Tape");
    g->transform().SetPosition(tape.position);
    g->transform().SetEulerAngles({0.f, 0.f, tape.angle});
    Strip(g->AddComponent<render::MeshFilter>()->GetMesh(), 0.5f, 4.5f, tape.base, tape.tip);
    auto* r = g->AddComponent<render::MeshRenderer>();
    r->SetSharedMaterial(stripes);
    r->SetSortingOrder(order++);
  }

  // A peeled flap standing up from the yellow tape's end, seen from its back (no culling).
  GameObject* flap = GameObject::Create("Flap");
  flap->transform().SetPosition({-2.25f, -1.5f, -0.02f});
  flap->transform().SetEulerAngles({-144.f, 0.f, 90.f});
  Strip(flap->AddComponent<render::MeshFilter>()->GetMesh(), 0.5f, 1.2f, {160, 120, 20, 255},
        {200, 160, 40, 255});
  flap->AddComponent<render::MeshRenderer>()->SetSortingOrder(5);

  // Sprites: a translucent disc over the tapes and a rounded panel under them.
  GameObject* disc = GameObject::Create("Disc");
  disc->transform().SetPosition({1.f, -1.f, -0.1f});
  auto* ds = disc->AddComponent<render::SpriteRenderer>();
  ds->SetSprite(render::Sprite::Circle(128, 64.f));
  ds->SetColor({0.4f, 1.f, 0.6f, 0.55f});
  ds->SetSortingOrder(20);
  disc->AddComponent<Spinner>();

  GameObject* panel = GameObject::Create("Panel");
  panel->transform().SetPosition({0.f, 2.3f, 0.f});
  auto* ps = panel->AddComponent<render::SpriteRenderer>();
  ps->SetSprite(render::Sprite::RoundedRect(320, 120, 36.f, 100.f));
  ps->SetColor({1.f, 0.55f, 0.2f, 0.9f});
  ps->SetSortingOrder(-1);
  // The panel bobs with a looping clip (position and alpha curves).
  auto clip = std::make_shared<render::AnimationClip>("Bob");
  clip->SetWrap(render::WrapMode::PingPong);
  clip->AddCurve({render::AnimatedProperty::PositionY, {{0.f, 2.3f}, {1.f, 2.6f}}, true});
  clip->AddCurve({render::AnimatedProperty::Alpha, {{0.f, 0.9f}, {1.f, 0.6f}}, true});
  auto* anim = panel->AddComponent<render::Animation>();
  anim->AddClip(clip);
  anim->Play("Bob");

  // A burst of particles over the red tape, replayed.
  GameObject* emitter = GameObject::Create("Effects");
  GameObject* burstObject = GameObject::Create("Burst", &emitter->transform());
  burstObject->transform().SetPosition({-1.2f, -2.f, -0.3f});
  auto* burst = burstObject->AddComponent<render::ParticleBurst>();
  burst->count = 24;
  burst->startColor = {1.f, 0.9f, 0.4f, 1.f};
  burst->endColor = {1.f, 0.3f, 0.2f, 0.f};
  burst->startSize = 0.3f;
  burst->SetSortingOrder(30);
  emitter->AddComponent<BurstLoop>()->burst = burst;
  return cam;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  kelvo::EngineConfig config = kelvo::EngineConfig::FromArgs(argc, argv, &error);
  bool services = false;
  std::vector<std::string> sdkArgs;  // the SDK simulators' flags, for --services
  const std::vector<std::string>& rest = config.rest;
  for (std::size_t i = 0; i < rest.size() && error.empty(); ++i) {
    const std::string& arg = rest[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--services") {
      services = true;
    } else if (const int values = sdk::SdkConfig::FlagValues(arg); values >= 0) {
      sdkArgs.push_back(arg);
      if (values > 0 && i + 1 < rest.size()) {
        sdkArgs.push_back(rest[++i]);
      } else if (values > 0) {
        error = arg + " needs a value";
      }
    } else {
      error = "unknown option " + arg;
    }
  }
  if (error.empty() && !sdkArgs.empty() && !services)
    error = sdkArgs[0] + " needs --services";
  if (!error.empty()) {
    std::fprintf(stderr, "kelvo_sample: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (config.headless && config.frames <= 0 && config.inputScript.empty()) {
    std::fprintf(stderr, "kelvo_sample: --headless needs --frames or --input\n");
    return 2;
  }
  std::string why;
  if (!config.headless && !kelvo::platform::DisplayAvailable(why)) {
    // As the game does: a short headless run in place of the window, its last frame saved in a
    // fresh folder of its own (mkdtemp: no existing path is reused) unless --screenshot says.
    std::printf("kelvo_sample: no display (%s); running %d headless frames instead\n", why.c_str(),
                config.frames > 0 ? config.frames : kDemoFrames);
    config.headless = true;
    if (config.frames <= 0 && config.inputScript.empty())
      config.frames = kDemoFrames;
    if (config.screenshotPath.empty()) {
      std::string demo = (std::filesystem::temp_directory_path() / "kelvo-sample-XXXXXX").string();
      if (!::mkdtemp(demo.data())) {
        std::fprintf(stderr, "kelvo_sample: no folder for the screenshot\n");
        return 1;
      }
      config.screenshotPath = (std::filesystem::path(demo) / "sample.png").string();
    }
    std::printf("kelvo_sample: the last frame goes to %s\n", config.screenshotPath.c_str());
    std::fflush(stdout);
  }
  kelvo::Engine engine(config);
  kelvo::render::RegisterTypes();
  BuildUi(BuildWorld());
  if (services) {
    std::string sdkError;
    sdk::SdkConfig sdkConfig =
        sdk::SdkConfig::Load(kelvo::Application::PersistentDataPath(), sdkArgs, &sdkError);
    if (!sdkError.empty()) {
      std::fprintf(stderr, "kelvo_sample: %s\n%s", sdkError.c_str(), kUsage);
      return 2;
    }
    sdkConfig.headless = config.headless;
    Orvik::HyperCasual::OutsideServices::Current().Replace(sdk::MakeStandIns(sdkConfig));
    const Orvik::HyperCasual::FrameworkScene framework =
        Orvik::HyperCasual::FrameworkScene::Create();
    framework.systemService->ManualStart();
  }
  kelvo::platform::WindowOptions window;
  window.title = "kelvo sample";
  const int code = kelvo::platform::Run(engine, config, window);
  kelvo::Log::Info("sample ran " + std::to_string(engine.Time().FrameCount()) + " frames");
  return code;
}

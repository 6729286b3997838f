// The engine sample: a small scene stepped in a window or headless.
#include <cstdio>

#include "kelvo/core/Engine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"

namespace {

class Spinner : public kelvo::Component {
  KELVO_COMPONENT(Spinner, kelvo::Component)
 protected:
  void Update() override { transform().Rotate({0, 0, 1}, 90.f * kelvo::Time::DeltaTime()); }
};

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  kelvo::EngineConfig config = kelvo::EngineConfig::FromArgs(argc, argv, &error);
  if (!error.empty()) {
    std::fprintf(stderr, "kelvo_sample: %s\n", error.c_str());
    return 2;
  }
  config.headless = true;
  kelvo::Engine engine(config);
  kelvo::GameObject* spinner = kelvo::GameObject::Create("Spinner");
  spinner->AddComponent<Spinner>();
  engine.RunFrames(config.frames > 0 ? config.frames : 120);
  kelvo::Log::Info("sample ran " + std::to_string(engine.Time().FrameCount()) + " frames");
  return 0;
}

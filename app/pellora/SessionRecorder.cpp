/*
 * Writes a session to its recording file while the engine runs. The constructor writes the header
 * and hooks the input phase for frame steps, OnEvent adds the other events, and both use Line,
 * which flushes. Finish unhooks, writes the frame count and closes. While file_ is null, Line and
 * Finish do nothing.
 */
#include "SessionRecorder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "kelvo/core/Log.h"

namespace pellora_app {

SessionRecorder::SessionRecorder(kelvo::Engine& engine, const std::string& path,
                                 const Recording& header)
    : engine_(engine), path_(path) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has no parent folder to make.
  if (!folder.empty())
    std::filesystem::create_directories(folder, ec);
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    kelvo::Log::Error("pellora: cannot write the recording " + path + ": " + std::strerror(errno));
    return;
  }
  const std::string text = header.HeaderText();
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fflush(file_);
  // First in the frame: the step is what the frame is stepped by, before any event of it.
  hook_ = engine_.AddHook(
      kelvo::Phase::Input,
      [this] {
        const float step = engine_.Time().UnscaledDeltaTime();
        // The headless loop falls back to fixedStep for a frame without a step line, so only
        // differing steps are written.
        if (step != engine_.Config().fixedStep) {
          kelvo::platform::ScriptedEvent e;
          e.kind = kelvo::platform::ScriptedEvent::Kind::Step;
          e.frame = engine_.Time().FrameCount();
          e.step = step;
          Line(kelvo::platform::InputScript::Format(e));
        }
      },
      -2000);
}

SessionRecorder::~SessionRecorder() {
  Finish();
}

void SessionRecorder::OnEvent(const kelvo::platform::ScriptedEvent& event) {
  // Steps are written from the frame itself, whatever the platform says about them.
  if (event.kind != kelvo::platform::ScriptedEvent::Kind::Step)
    Line(kelvo::platform::InputScript::Format(event));
}

void SessionRecorder::Line(const std::string& line) {
  if (!file_)
    return;
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

// The destructor calls this again after an earlier call, and the null file_ makes that a no-op.
// The hook holds `this`, so it must be gone before the object is.
void SessionRecorder::Finish() {
  if (!file_)
    return;
  engine_.RemoveHook(hook_);
  Line("# frames: " + std::to_string(engine_.Time().FrameCount()));
  if (std::fclose(file_) != 0)
    kelvo::Log::Error("pellora: the recording " + path_ + " was not saved whole");
  file_ = nullptr;
}

}  // namespace pellora_app

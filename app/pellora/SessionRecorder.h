#pragma once
// Writes a session's recording as it goes: the header at start, then every input event and every
// frame step other than the fixed one as it is delivered, flushed line by line (a crash keeps
// what came before it), and the last frame at the end.

#include <cstdio>
#include <string>

#include "Recording.h"
#include "kelvo/core/Engine.h"
#include "kelvo/platform/InputScript.h"

namespace pellora_app {

class SessionRecorder {
 public:
  /// Opens `path` (its folder made) and writes `header`; check IsOpen (a failure is logged).
  SessionRecorder(kelvo::Engine& engine, const std::string& path, const Recording& header);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Path() const { return path_; }
  /// One delivered event (screen pixels); steps are taken from the frames instead.
  void OnEvent(const kelvo::platform::ScriptedEvent& event);
  /// Ends the recording with the last frame; later events are not written.
  void Finish();

 private:
  void Line(const std::string& line);

  kelvo::Engine& engine_;
  std::string path_;
  std::FILE* file_ = nullptr;
  kelvo::Engine::HookId hook_ = 0;
};

}  // namespace pellora_app

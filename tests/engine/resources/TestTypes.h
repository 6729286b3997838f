/*
 * Supplies what the resource and storage tests share: types with registered fields, a scratch
 * folder, a log capture and an engine configuration. A test makes a TempDir, builds an Engine from
 * ConfigFor with that folder for its data, and calls RegisterTestTypes before it loads assets that
 * use these types.
 */
#pragma once
// Component and data types named by the test assets (tests/data), and helpers shared by the
// resource tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "kelvo/core/Engine.h"
#include "kelvo/core/FieldCodec.h"
#include "kelvo/core/Log.h"
#include "kelvo/resources/Resources.h"
#include "support/LogCapture.h"

namespace kelvo::test {

struct ColorSet {
  Color TapeColor;
  Color RollColor{1, 1, 1};
  int order = 7;
};

struct ColorSetList {
  std::vector<std::shared_ptr<ColorSet>> Sets;
};

// Mixes plain values, references to other objects and a shared data asset. The shared pointer in
// colors keeps its ColorSet loaded for as long as the tape lives.
class TestTape : public Component {
  KELVO_COMPONENT(TestTape, Component)

  float width = 1.f;
  int order = 0;
  std::string label;
  Color tint;
  Ref<TestTape> next;
  Ref<GameObject> anchor;
  std::shared_ptr<ColorSet> colors;
  // Counts Awake calls on this object. It is not among the registered fields, unlike the members
  // above it.
  int awakeCalls = 0;

 protected:
  void Awake() override { ++awakeCalls; }
};

class TestBoard : public Component {
  KELVO_COMPONENT(TestBoard, Component)

  Ref<TestTape> first;
  std::vector<Ref<TestTape>> tapes;
  Ref<GameObject> stage;
  std::shared_ptr<ColorSetList> palette;
};

/// A transform with a size, standing in for a UI rectangle.
class TestRect : public Transform {
  KELVO_COMPONENT(TestRect, Transform)

  Vector2 size{100, 100};
};

// The strings are the names that asset files use, so they must change together with the test data.
// The resource fixture calls this before each test, so it may run many times in one process.
inline void RegisterTestTypes() {
  TypeRegistry& r = TypeRegistry::Instance();
  r.Register<TestTape>("TestTape")
      .Field("width", &TestTape::width)
      .Field("order", &TestTape::order)
      .Field("label", &TestTape::label)
      .Field("tint", &TestTape::tint)
      .Field("next", &TestTape::next)
      .Field("anchor", &TestTape::anchor)
      .Field("colors", &TestTape::colors);
  r.Register<TestBoard>("TestBoard")
      .Field("first", &TestBoard::first)
      .Field("tapes", &TestBoard::tapes)
      .Field("stage", &TestBoard::stage)
      .Field("palette", &TestBoard::palette);
  r.Register<TestRect>("TestRect").Field("size", &TestRect::size);
  // Plain data types are registered through Resources, while components go to the TypeRegistry.
  Resources::RegisterData<ColorSet>("ColorSet")
      .Field("TapeColor", &ColorSet::TapeColor)
      .Field("RollColor", &ColorSet::RollColor)
      .Field("order", &ColorSet::order);
  Resources::RegisterData<ColorSetList>("ColorSetList").Field("Sets", &ColorSetList::Sets);
}

/// The checked-in test assets.
inline std::string TestDataDir() {
  // lexically_normal folds the ".." by text alone, without touching the disk:
  // /x/assets/../tests/data becomes /x/tests/data.
  return (std::filesystem::path(KELVO_DEFAULT_ASSETS_DIR) / ".." / "tests" / "data")
      .lexically_normal()
      .string();
}

/// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  // The process id keeps test programs running side by side apart, and the counter does so within
  // one: the second folder of process 4242 is kelvo-test-4242-1.
  TempDir() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("kelvo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a folder left by an earlier run could have this name; its files
    // must not leak into the test.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(path_, ec);
  }
  std::string Path() const { return path_.string(); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  void Write(const std::string& name, const std::string& content) const {
    const auto p = path_ / name;
    // An ofstream does not create folders, so for "Sounds/beep.blob" the folder Sounds has to be
    // made first.
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the content can be read once
    // Write returns. Binary mode keeps line endings as given.
    std::ofstream(p, std::ios::binary) << content;
  }

 private:
  std::filesystem::path path_;
};

using testing_support::LogCapture;

/// The warnings and errors logged while it lives, kept off the test output.
inline LogCapture QuietWarnings() {
  // Constructed directly in the caller's variable, so the capture lasts until that variable goes
  // out of scope.
  return LogCapture(LogLevel::Warning, LogCapture::Output::Hidden);
}

/// A test-name form of a case description ("missing file" -> "missing_file").
inline std::string CaseName(std::string what) {
  for (char& c : what) {
    // The cast matters because isalnum is undefined for negative values other than EOF, and char
    // may be signed.
    if (!std::isalnum(static_cast<unsigned char>(c)))
      c = '_';
  }
  return what;
}

inline EngineConfig ConfigFor(const std::string& assets, const std::string& data) {
  EngineConfig c;
  c.assetsDir = assets;
  c.dataDir = data;
  c.seed = 1;
  return c;
}

}  // namespace kelvo::test

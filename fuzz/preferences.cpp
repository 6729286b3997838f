// The preferences file, read by a fresh store from a data folder of its own.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FuzzTarget.h"
#include "kelvo/core/Engine.h"
#include "kelvo/storage/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pellora_fuzz::Quiet();
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("pellora-fuzz-prefs-" + std::to_string(::getpid()));
  // Never destroyed: at exit its objects would outlive the engine's static tables.
  static kelvo::Engine& engine = *new kelvo::Engine([] {
    kelvo::EngineConfig c;
    c.dataDir = folder.string();
    return c;
  }());
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  std::ofstream(folder / kelvo::PreferenceStore::kFileName, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  kelvo::PreferenceStore store(engine);
  (void)store.GetString("SaveData", "");
  (void)store.GetInt("x", 0);
  (void)store.GetFloat("y", 0.f);
  return 0;
}

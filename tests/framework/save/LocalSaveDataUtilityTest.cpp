/*
 * Checks save files made of a four-byte salt followed by JSON text masked with a key and that
 * salt. The tests save a record, read or replace its raw bytes in the temporary data folder, and
 * load it again. They cover the exact layout, damaged input, and refused keys and names; a load
 * that fails must return false and leave a default record behind.
 */
#include "framework/hybridcasual/LocalSaveDataUtility.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "framework/hypercasual/save/SaveDataPathUtil.h"
#include "kelvo/storage/AtomicFile.h"
#include "support/LogCapture.h"
#include "support/TempDataEngine.h"

namespace Orvik::HybridCasual {

struct Progress {
  int level = 0;
  std::string name;
  std::vector<int> stars;
  friend bool operator==(const Progress&, const Progress&) = default;
};
// The macro is given the field names, so a new field in Progress has to be added here as well to
// take part in saving.
KELVO_JSON_RECORD(Progress, level, name, stars)

namespace {

using Bytes = LocalSaveDataUtility::Bytes;
using testing_support::LogCapture;

class LocalSaveDataUtilityTest : public ::testing::Test {
 protected:
  // A missing file and an empty one both come back as no bytes.
  Bytes ReadFile(const std::string& name) {
    const auto text = kelvo::AtomicFile::Read(LocalSaveDataUtility::FilePath(name));
    return text ? Bytes(text->begin(), text->end()) : Bytes{};
  }
  void WriteFile(const std::string& name, const Bytes& bytes) {
    // Writes the bytes as they are, without encoding. The stream is a temporary, so the file is
    // flushed and closed when the statement ends, before any load that follows.
    std::ofstream(LocalSaveDataUtility::FilePath(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  testing_support::TempDataEngine env;
  const Bytes key = LocalSaveDataUtility::KeyFrom("secret key");
  const Progress progress{12, "Pellora", {3, 2, 1}};
};

TEST_F(LocalSaveDataUtilityTest, EachSaveSaltsAnewAndLoadsBack) {
  ASSERT_TRUE(LocalSaveDataUtility::Save(progress, "a.dat", key));
  const Bytes first = ReadFile("a.dat");
  ASSERT_TRUE(LocalSaveDataUtility::Save(progress, "b.dat", key));
  const Bytes second = ReadFile("b.dat");
  ASSERT_EQ(first.size(), second.size());
  // The first four bytes are the salt. Since the salt is part of the mask, the same record under
  // the same key must also differ in the bytes after it.
  EXPECT_NE(Bytes(first.begin(), first.begin() + 4), Bytes(second.begin(), second.begin() + 4));
  EXPECT_NE(Bytes(first.begin() + 4, first.end()), Bytes(second.begin() + 4, second.end()));

  for (const char* name : {"a.dat", "b.dat"}) {
    Progress loaded;
    EXPECT_TRUE(LocalSaveDataUtility::TryLoad(name, key, loaded));
    EXPECT_EQ(loaded, progress);
  }
  EXPECT_TRUE(LocalSaveDataUtility::Exists("a.dat"));
  LocalSaveDataUtility::Delete("a.dat");
  EXPECT_FALSE(LocalSaveDataUtility::Exists("a.dat"));
}

TEST_F(LocalSaveDataUtilityTest, FileLayoutIsSaltThenMaskedText) {
  const Bytes salt{0x01, 0x02, 0x03, 0x04};
  const Bytes oneByteKey{0x5A};
  // Passing the salt in makes the output predictable. The mask is as long as the key, so here it
  // is the single byte 0x5A ^ 0x01 = 0x5B and the other salt bytes play no part.
  const Bytes file = LocalSaveDataUtility::Encode("{}", oneByteKey, salt);
  // A one-byte key masks every text byte with key XOR the first salt byte.
  EXPECT_EQ(file, (Bytes{0x01, 0x02, 0x03, 0x04, '{' ^ 0x5B, '}' ^ 0x5B}));

  const Bytes longKey{0x10, 0x20, 0x30, 0x40, 0x50};
  const Bytes body = LocalSaveDataUtility::Encode("abcdefg", longKey, salt);
  // Key XOR salt, with the salt starting over after four bytes: 0x10 ^ 0x01 = 0x11 up to 0x40 ^
  // 0x04 = 0x44, then 0x50 ^ 0x01 = 0x51. Seven letters outrun the five mask bytes, so 'f' is
  // masked with 0x11 again.
  const Bytes mixed{0x11, 0x22, 0x33, 0x44, 0x51};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(body[4 + i], static_cast<std::uint8_t>("abcdefg"[i] ^ mixed[i % 5])) << i;
  }
}

TEST_F(LocalSaveDataUtilityTest, BadFilesAndKeysGiveFalseAndALog) {
  ASSERT_TRUE(LocalSaveDataUtility::Save(progress, "p.dat", key));
  const Bytes good = ReadFile("p.dat");
  struct Case {
    const char* what;
    Bytes file;
    Bytes key;
  };
  // The rows fail for different reasons: a wrong key unmasks to noise, three bytes cannot hold a
  // salt, a bare salt leaves no text to parse, and half a file unmasks correctly but its JSON
  // breaks off.
  const Case cases[] = {
      {"another key", good, LocalSaveDataUtility::KeyFrom("other key!")},
      {"empty file", {}, key},
      {"shorter than the salt", {1, 2, 3}, key},
      {"salt only", Bytes(good.begin(), good.begin() + 4), key},
      {"truncated", Bytes(good.begin(), good.begin() + good.size() / 2), key},
  };
  for (const Case& c : cases) {
    WriteFile("bad.dat", c.file);
    LogCapture log;
    // Filled with stale values to show that a failed load resets the record instead of leaving it
    // as it was.
    Progress loaded{99, "stale", {}};
    EXPECT_FALSE(LocalSaveDataUtility::TryLoad("bad.dat", c.key, loaded)) << c.what;
    EXPECT_EQ(loaded, Progress{}) << c.what;
    EXPECT_FALSE(log.Lines().empty()) << c.what;
  }
  Progress loaded;
  EXPECT_FALSE(LocalSaveDataUtility::TryLoad("missing.dat", key, loaded));
}

TEST_F(LocalSaveDataUtilityTest, RefusesEmptyKeysAndNamesOutsideTheFolder) {
  LogCapture log;
  EXPECT_FALSE(LocalSaveDataUtility::Save(progress, "k.dat", Bytes{}));
  EXPECT_TRUE(log.Contains(kelvo::LogLevel::Error, "the key is empty"));
  EXPECT_FALSE(LocalSaveDataUtility::Exists("k.dat"));
  Progress loaded;
  EXPECT_FALSE(LocalSaveDataUtility::TryLoad("k.dat", Bytes{}, loaded));

  // A name may not lead out of the data folder: by going up, by being absolute, or by going up
  // further than it went down, as a/../../b.dat does. The empty name is refused as well.
  for (const char* name : {"../escape.dat", "/tmp/abs.dat", "a/../../b.dat", ""}) {
    EXPECT_FALSE(LocalSaveDataUtility::Save(progress, name, key)) << name;
    EXPECT_TRUE(LocalSaveDataUtility::FilePath(name).empty()) << name;
  }
  EXPECT_TRUE(HyperCasual::SaveDataPathUtil::MakeFullPath("../x").empty());
  EXPECT_EQ(HyperCasual::SaveDataPathUtil::MakeFullPath("sub/x.dat"),
            (env.Dir() / "sub/x.dat").string());
}

// Seeded fuzz: damaged files never crash the loader, and a load that succeeds gives a record.
TEST_F(LocalSaveDataUtilityTest, FuzzedFilesNeverCrashTheLoader) {
  ASSERT_TRUE(LocalSaveDataUtility::Save(progress, "f.dat", key));
  const Bytes good = ReadFile("f.dat");
  // A fixed seed gives the same damage on every run, so a failure can be repeated.
  std::mt19937 rng(20261222);
  kelvo::Log::SetPrintLevel(kelvo::LogLevel::Exception);
  int loadedCount = 0;
  for (int round = 0; round < 400; ++round) {
    Bytes file = good;
    // The four kinds of damage get 100 rounds each. A cut may also keep the full length, which
    // leaves the file intact and loadable.
    switch (round % 4) {
      case 0:
        file.resize(rng() % (good.size() + 1));
        break;
      case 1:
        file[rng() % file.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
        break;
      case 2:
        for (auto& b : file)
          b = static_cast<std::uint8_t>(rng());
        break;
      case 3:
        // One extra byte shifts all that follow by one place against the mask, so the text after
        // it unmasks wrongly.
        file.insert(file.begin() + static_cast<long>(rng() % file.size()),
                    static_cast<std::uint8_t>(rng()));
        break;
    }
    WriteFile("f.dat", file);
    Progress loaded;
    if (LocalSaveDataUtility::TryLoad("f.dat", key, loaded))
      ++loadedCount;
  }
  // The print level is a static setting, so it is put back for the tests that run later in the
  // same process.
  kelvo::Log::SetPrintLevel(kelvo::LogLevel::Info);
  // Only a flipped bit in a value's digits or letters can still read; most damage cannot.
  EXPECT_LT(loadedCount, 200);
}

}  // namespace
}  // namespace Orvik::HybridCasual

/*
 * Turns JSON text into salted, XOR-scrambled bytes on disk and back. SaveText checks the key,
 * resolves the path, encodes with a new salt and writes through AtomicFile; LoadText takes the
 * same steps in reverse and hands the text to the caller for parsing. Both directions share one
 * XOR function, since applying the same key twice restores the input. The class keeps no state
 * between calls.
 */
#include "framework/hybridcasual/LocalSaveDataUtility.h"

#include <climits>

#include "framework/hypercasual/save/SaveDataPathUtil.h"
#include "kelvo/core/Random.h"
#include "kelvo/storage/AtomicFile.h"

namespace Orvik::HybridCasual {
namespace {

// Has to equal the number of bytes NewSalt returns. It also fixes where the body starts, so
// another value would make existing files unreadable.
constexpr std::size_t kSaltSize = 4;

bool CheckKey(std::span<const std::uint8_t> key, const char* operation) {
  if (!key.empty())
    return true;
  kelvo::Log::Error(std::string("LocalSaveDataUtility.") + operation + ": the key is empty");
  return false;
}

}  // namespace

// An empty result means refused; the callers here test for it before they touch the disk.
std::string LocalSaveDataUtility::FilePath(const std::string& fileName) {
  if (!HyperCasual::SaveDataPathUtil::IsInside(fileName)) {
    kelvo::Log::Error("LocalSaveDataUtility: refused a file name outside the data folder: \"" +
                      fileName + "\"");
    return {};
  }
  return HyperCasual::SaveDataPathUtil::GetFolderPath() + "/" + fileName;
}

LocalSaveDataUtility::Bytes LocalSaveDataUtility::XOR(std::span<const std::uint8_t> data,
                                                      std::span<const std::uint8_t> key) {
  Bytes out(data.begin(), data.end());
  // Without this return, the modulo below would divide by zero.
  if (key.empty())
    return out;
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] ^= key[i % key.size()];
  return out;
}

LocalSaveDataUtility::Bytes LocalSaveDataUtility::NewSalt() {
  // The cast keeps the bit pattern and makes the shifts unsigned: a draw of -2 becomes 0xFFFFFFFE
  // and is stored as FE FF FF FF.
  const auto salt = static_cast<std::uint32_t>(kelvo::Random::Range(INT_MIN, INT_MAX));
  return Bytes{static_cast<std::uint8_t>(salt), static_cast<std::uint8_t>(salt >> 8),
               static_cast<std::uint8_t>(salt >> 16), static_cast<std::uint8_t>(salt >> 24)};
}

LocalSaveDataUtility::Bytes LocalSaveDataUtility::Encode(std::string_view json,
                                                         std::span<const std::uint8_t> key,
                                                         std::span<const std::uint8_t> salt) {
  if (key.empty() || salt.size() != kSaltSize)
    return {};
  // The key is the data here and the salt repeats over it, so the result is as long as the key.
  // For example, key byte 0x41 with salt byte 0x0F gives 0x4E, and a text byte 0x7B is then stored
  // as 0x35.
  const Bytes mixed = XOR(key, salt);
  const auto* text = reinterpret_cast<const std::uint8_t*>(json.data());
  // The salt goes first and unscrambled, because Decode needs it to rebuild the mixed key.
  Bytes out(salt.begin(), salt.end());
  const Bytes body = XOR(std::span<const std::uint8_t>(text, json.size()), mixed);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

bool LocalSaveDataUtility::Decode(std::span<const std::uint8_t> file,
                                  std::span<const std::uint8_t> key, std::string& text) {
  // A file of exactly 4 bytes passes and yields an empty text. A wrong key is not noticed here
  // either: it gives other text and still returns true, which leaves the JSON parser to reject it.
  if (key.empty() || file.size() < kSaltSize)
    return false;
  const Bytes mixed = XOR(key, file.first(kSaltSize));
  const Bytes body = XOR(file.subspan(kSaltSize), mixed);
  text.assign(body.begin(), body.end());
  return true;
}

bool LocalSaveDataUtility::SaveText(const std::string& json, const std::string& fileName,
                                    std::span<const std::uint8_t> key) {
  if (!CheckKey(key, "Save"))
    return false;
  const std::string path = FilePath(fileName);
  if (path.empty())
    return false;
  const Bytes file = Encode(json, key, NewSalt());
  if (!kelvo::AtomicFile::Write(
          path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()))) {
    kelvo::Log::Error("LocalSaveDataUtility.Save: cannot write " + path);
    return false;
  }
  return true;
}

bool LocalSaveDataUtility::LoadText(const std::string& fileName, std::span<const std::uint8_t> key,
                                    std::string& text) {
  if (!CheckKey(key, "TryLoad"))
    return false;
  const std::string path = FilePath(fileName);
  if (path.empty() || !kelvo::AtomicFile::Exists(path))
    return false;
  const std::optional<std::string> bytes = kelvo::AtomicFile::Read(path);
  if (!bytes)
    return false;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
  // The key was checked above, so the only failure left is a file shorter than the salt, which is
  // what the message reports.
  if (!Decode(std::span<const std::uint8_t>(data, bytes->size()), key, text)) {
    kelvo::Log::Exception("LocalSaveDataUtility.TryLoad(" + fileName + "): the file has " +
                          std::to_string(bytes->size()) + " bytes, fewer than its salt");
    return false;
  }
  return true;
}

bool LocalSaveDataUtility::Exists(const std::string& fileName) {
  const std::string path = FilePath(fileName);
  // A refused name counts as not existing.
  return !path.empty() && kelvo::AtomicFile::Exists(path);
}

void LocalSaveDataUtility::Delete(const std::string& fileName) {
  const std::string path = FilePath(fileName);
  if (!path.empty())
    kelvo::AtomicFile::Remove(path);
}

}  // namespace Orvik::HybridCasual

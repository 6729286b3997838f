// A local save file (salt + scrambled JSON) decoded with a key, then read as a record.
#include "FuzzTarget.h"
#include "framework/hybridcasual/LocalSaveDataUtility.h"
#include "framework/hypercasual/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pellora_fuzz::Quiet();
  using Orvik::HybridCasual::LocalSaveDataUtility;
  static const LocalSaveDataUtility::Bytes key = LocalSaveDataUtility::KeyFrom("fuzz-key-0123");
  std::string text;
  if (LocalSaveDataUtility::Decode(std::span<const std::uint8_t>(data, size), key, text))
    (void)Orvik::HyperCasual::SaveData::FromJson(text);
  return 0;
}

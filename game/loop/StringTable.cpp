/*
 * Looks up the game's texts by key in the device's language. The registered loader builds a table
 * through Parse; Text then fetches that table from the resources, picks the column for
 * CurrentLanguage and copies the text out, and Format fills in the argument. The language enum's
 * values double as column indices, so the enum, the code list and the asset must keep the same
 * order.
 */
#include "game/loop/StringTable.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "framework/hypercasual/device/OutsideServices.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/Log.h"
#include "kelvo/resources/Resources.h"

namespace Pellora {
namespace {

// Each position is the matching Language value: "ja" at index 1 is Language::Japanese. Parse holds
// the asset to this order.
constexpr const char* kLanguageCodes[StringTable::kLanguageCount] = {"en", "ja", "zh_CN", "zh_TW"};

// Having no engine is silent, while a failed load logs an error at each call.
std::shared_ptr<StringTable> Table() {
  if (!kelvo::Engine::Current())
    return nullptr;
  std::string error;
  auto table = std::static_pointer_cast<StringTable>(kelvo::Resources::LoadUntyped(
      std::type_index(typeid(StringTable)), StringTable::kResource, &error));
  if (!table)
    kelvo::Log::Error("StringTable: " + error);
  return table;
}

}  // namespace

StringTable::Language StringTable::CurrentLanguage() {
  if (!kelvo::Engine::Current())
    return Language::English;
  using Orvik::HyperCasual::SystemLanguage;
  switch (Orvik::HyperCasual::OutsideServices::Current().Device().Language()) {
    case SystemLanguage::Japanese:
      return Language::Japanese;
    case SystemLanguage::Chinese:
    // Chinese without a stated script reads the Simplified column.
    case SystemLanguage::ChineseSimplified:
      return Language::ChineseSimplified;
    case SystemLanguage::ChineseTraditional:
      return Language::ChineseTraditional;
    default:
      return Language::English;
  }
}

// The pointer leads into entries_, so it must not be kept beyond the table's life or another
// Parse, which clears the entries.
const std::string* StringTable::Find(std::string_view key, Language language) const {
  const auto it = entries_.find(std::string(key));
  if (it == entries_.end())
    return nullptr;
  return &it->second[static_cast<std::size_t>(language)];
}

std::string StringTable::Text(std::string_view key) {
  // The shared pointer keeps the table alive while the text found in it is copied into the result.
  if (const std::shared_ptr<StringTable> table = Table()) {
    if (const std::string* text = table->Find(key, CurrentLanguage()))
      return *text;
    kelvo::Log::Error("StringTable: no text for \"" + std::string(key) + "\"");
  }
  return std::string(key);
}

// Only the first "{0}" is replaced, and 3 is its length: "Level {0}" with "12" gives "Level 12". A
// text without the placeholder comes back unchanged.
std::string StringTable::Format(std::string_view key, std::string_view argument) {
  std::string text = Text(key);
  if (const std::size_t at = text.find("{0}"); at != std::string::npos)
    text.replace(at, 3, argument);
  return text;
}

bool StringTable::Parse(std::string_view json, std::string& error) {
  // The last argument turns exceptions off, so malformed input arrives as a discarded value and is
  // handled by the check below.
  const nlohmann::json j = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object())
    return error = "not a JSON object", false;
  const auto languages = j.find("languages");
  if (languages == j.end() || !languages->is_array() || languages->size() != kLanguageCount)
    return error = "\"languages\" must list the four languages", false;
  for (int i = 0; i < kLanguageCount; ++i) {
    if ((*languages)[static_cast<std::size_t>(i)] != kLanguageCodes[i])
      return error = std::string("\"languages\" must be en, ja, zh_CN, zh_TW in this order"), false;
  }
  const auto strings = j.find("strings");
  if (strings == j.end() || !strings->is_object())
    return error = "\"strings\" must be an object", false;
  // Earlier failures leave the old entries untouched, but a bad entry from here on leaves the
  // table partly filled. After a false result the table should be dropped, as the loader does.
  entries_.clear();
  for (const auto& [key, texts] : strings->items()) {
    if (!texts.is_array() || texts.size() != kLanguageCount)
      return error = "\"" + key + "\" must have one text per language", false;
    std::array<std::string, kLanguageCount>& entry = entries_[key];
    for (int i = 0; i < kLanguageCount; ++i) {
      const nlohmann::json& text = texts[static_cast<std::size_t>(i)];
      // Refusing empty texts means that a table parsed successfully never shows a blank in one
      // language.
      if (!text.is_string() || text.get_ref<const std::string&>().empty())
        return error = "\"" + key + "\": every text must be a non-empty string", false;
      entry[static_cast<std::size_t>(i)] = text.get<std::string>();
    }
  }
  return true;
}

void StringTable::RegisterType() {
  // The lambda captures nothing and fills only a table it made itself, which suits decoding on a
  // worker.
  kelvo::Resources::RegisterLoader<StringTable>(
      {".json"},
      [](std::span<const std::uint8_t> bytes, const std::string& path,
         std::string& error) -> std::shared_ptr<StringTable> {
        auto table = std::make_shared<StringTable>();
        if (!table->Parse(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                error)) {
          error = path + ": " + error;
          return nullptr;
        }
        return table;
      },
      kelvo::DecodeOn::Worker, "StringTable");
}

}  // namespace Pellora

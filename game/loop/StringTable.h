#pragma once
// Every text the game shows, in English, Japanese, Simplified and Traditional Chinese: the text
// asset "Texts/Strings" ({"languages": ["en", "ja", "zh_CN", "zh_TW"], "strings": {"key":
// [one text per language]}}). The language is the device's system language (the command line's
// --language, else the environment); any other language reads English. "{0}" in a text stands
// for the argument of Format.
//
// A key missing from the table shows as the key itself, and a table that cannot be read gives
// the keys throughout; each such text logs an error.

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Pellora {

class StringTable {
 public:
  enum class Language { English = 0, Japanese = 1, ChineseSimplified = 2, ChineseTraditional = 3 };
  static constexpr int kLanguageCount = 4;
  static constexpr const char* kResource = "Texts/Strings";

  /// The text of `key` in the device's language.
  static std::string Text(std::string_view key);
  /// The text of `key` with "{0}" replaced by `argument`.
  static std::string Format(std::string_view key, std::string_view argument);
  /// The language texts are shown in: the system language when the table has it, else English.
  static Language CurrentLanguage();

  /// The text of `key` in `language`, or nullptr when the table has no such key.
  const std::string* Find(std::string_view key, Language language) const;
  /// Every key, in no particular order.
  const std::unordered_map<std::string, std::array<std::string, kLanguageCount>>& Entries() const {
    return entries_;
  }

  /// Parses the table's JSON; false with `error` set when it is not a table of four-text entries.
  bool Parse(std::string_view json, std::string& error);
  /// Registers the table's loader with the resources (done by the game's type registration).
  static void RegisterType();

 private:
  std::unordered_map<std::string, std::array<std::string, kLanguageCount>> entries_;
};

}  // namespace Pellora

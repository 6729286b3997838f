#pragma once
// The records of the analytics queue: events with typed parameters, and user properties.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvik::HyperCasual {

enum class EventType : std::int32_t {
  AppOpen = 0,
  LevelStart = 1,
  LevelEnd = 2,
  AdImpression = 3,
  Custom = 4,
};

enum class ParamType : std::int32_t {
  LevelName = 0,
  Index = 1,
  AdPlatform = 2,
  AdSource = 3,
  AdFormat = 4,
  AdUnitName = 5,
  Currency = 6,
  Value = 7,
  Custom = 8,
};

enum class ValueType : std::int32_t { Int = 0, Float = 1, String = 2 };

/// Backend names: "app_open", "level_start", "level_end", "ad_impression"; nullptr for Custom.
const char* BackendName(EventType type);
/// Backend names: "level_name", "index", ... "value"; nullptr for Custom.
const char* BackendName(ParamType type);

/// `s` = `value`, for a string kept and refilled (a queue slot's): allocates only when a value
/// outgrows it.
void AssignKept(std::string& s, std::string_view value);

/// One event parameter, made only through its constructors. String values are trimmed to at
/// most 99 UTF-16 units, never splitting a character.
struct Param {
  ParamType Type = ParamType::Custom;
  ::Orvik::HyperCasual::ValueType ValueType = ::Orvik::HyperCasual::ValueType::Int;
  std::string CustomName;
  std::int64_t IntValue = 0;
  double FloatValue = 0.0;
  std::string StringValue;

  static constexpr std::size_t kMaxStringUnits = 99;

  Param(ParamType type, std::int64_t value);
  Param(ParamType type, int value) : Param(type, static_cast<std::int64_t>(value)) {}
  Param(ParamType type, double value);
  Param(ParamType type, std::string_view value);
  Param(ParamType type, const char* value) : Param(type, std::string_view(value ? value : "")) {}
  Param(ParamType type, const std::string& value) : Param(type, std::string_view(value)) {}
  Param(ParamType type, const std::optional<std::string>& value);
  Param(std::string customName, std::int64_t value);
  Param(std::string customName, int value)
      : Param(std::move(customName), static_cast<std::int64_t>(value)) {}
  Param(std::string customName, double value);
  Param(std::string customName, std::string_view value);
  Param(std::string customName, const char* value)
      : Param(std::move(customName), std::string_view(value ? value : "")) {}
  Param(std::string customName, const std::string& value)
      : Param(std::move(customName), std::string_view(value)) {}
  Param(std::string customName, const std::optional<std::string>& value);

  /// Makes this parameter what the constructor with the same arguments makes, reusing the
  /// storage it already has (a queue slot refilled without allocating).
  void Assign(ParamType type, double value);
  void Assign(ParamType type, std::string_view value);
  void Assign(std::string_view customName, double value);
  void Assign(std::string_view customName, std::string_view value);

  /// `value` cut to its first 99 UTF-16 units (a whole code point more or less is never split;
  /// invalid UTF-8 bytes count as one unit each).
  static std::string Trim(std::string_view value);
  /// How many bytes of `value` Trim keeps.
  static std::size_t TrimmedSize(std::string_view value);
  /// Length of `value` in UTF-16 units.
  static std::size_t Utf16Length(std::string_view value);
};

/// One event: typed (a backend name) or custom (its own name).
struct Event {
  EventType Type = EventType::Custom;
  /// Kept only for Custom events; empty otherwise.
  std::string CustomName;
  std::vector<Param> Parameters;

  Event(EventType type, std::vector<Param> parameters);
  Event(std::string customName, std::vector<Param> parameters);
  Event(EventType type, std::string customName, std::vector<Param> parameters);
};

struct UserProperty {
  std::vector<std::pair<std::string, std::string>> Pairs;
};

/// A store product, as passed to purchase events.
struct Item {
  std::string id;
  /// The price as shown in the store.
  std::string priceString;
  double localizedPrice = 0.0;
  std::string currencyCode;
};

}  // namespace Orvik::HyperCasual

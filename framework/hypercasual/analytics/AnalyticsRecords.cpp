/*
 * Builds the parameters and events that the analytics queue holds, and maps their enum types to
 * backend names. String values pass through one UTF-8 walker, NextCodePoint, which prices each
 * character in UTF-16 units so that TrimmedSize can cut on a character boundary. Trim and the
 * string Assign both rest on that cut, so a constructed parameter and a refilled one hold the same
 * text. The constructors start from new storage, while the Assign overloads overwrite the fields
 * in place and keep the strings' capacity. Custom names are stored as given, without trimming.
 */
#include "framework/hypercasual/analytics/AnalyticsRecords.h"

namespace Orvik::HyperCasual {
namespace {

/// Length in bytes and UTF-16 units of the UTF-8 sequence at `s[i]`; a malformed byte is one
/// byte and one unit.
struct CodePoint {
  std::size_t bytes;
  std::size_t units;
};

// Needs i < s.size(). The result covers at least one byte even for malformed input, so a loop that
// adds `bytes` to its index ends on any string.
CodePoint NextCodePoint(std::string_view s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t need = 0;
  std::size_t units = 1;
  if (lead < 0x80)
    return {1, 1};
  // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they fall through to the malformed
  // case.
  if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) {
    need = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    need = 2;
  } else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) {
    need = 3;
    units = 2;  // outside the basic plane: a surrogate pair
  } else {
    return {1, 1};
  }
  // The string ends inside the sequence. A four-byte lead at index 5 of a 7-byte string gives 5 +
  // 3 >= 7, so the lead counts alone. This also keeps the reads of s[i + 1] and s[i + k] in
  // bounds.
  if (i + need >= s.size())
    return {1, 1};
  const auto second = static_cast<unsigned char>(s[i + 1]);
  // Overlong forms, surrogates and values past U+10FFFF are malformed.
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
    return {1, 1};
  }
  // On a bad continuation byte only the lead is consumed; the walk resumes at the very next byte,
  // so a valid character there still counts as itself.
  for (std::size_t k = 1; k <= need; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
      return {1, 1};
  }
  return {need + 1, units};
}

}  // namespace

const char* BackendName(EventType type) {
  switch (type) {
    case EventType::AppOpen:
      return "app_open";
    case EventType::LevelStart:
      return "level_start";
    case EventType::LevelEnd:
      return "level_end";
    case EventType::AdImpression:
      return "ad_impression";
    case EventType::Custom:
      return nullptr;
  }
  return nullptr;
}

const char* BackendName(ParamType type) {
  switch (type) {
    case ParamType::LevelName:
      return "level_name";
    case ParamType::Index:
      return "index";
    case ParamType::AdPlatform:
      return "ad_platform";
    case ParamType::AdSource:
      return "ad_source";
    case ParamType::AdFormat:
      return "ad_format";
    case ParamType::AdUnitName:
      return "ad_unit_name";
    case ParamType::Currency:
      return "currency";
    case ParamType::Value:
      return "value";
    case ParamType::Custom:
      return nullptr;
  }
  return nullptr;
}

std::size_t Param::Utf16Length(std::string_view value) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < value.size();) {
    const CodePoint cp = NextCodePoint(value, i);
    units += cp.units;
    i += cp.bytes;
  }
  return units;
}

std::string Param::Trim(std::string_view value) {
  return std::string(value.substr(0, TrimmedSize(value)));
}

// Stops before the first character that would pass the limit. With 98 ASCII letters and then an
// emoji, 98 + 2 > 99, so the result is 98 bytes and one unit stays unused.
std::size_t Param::TrimmedSize(std::string_view value) {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < value.size()) {
    const CodePoint cp = NextCodePoint(value, i);
    // A pair that would straddle the limit is left out whole.
    if (units + cp.units > kMaxStringUnits)
      break;
    units += cp.units;
    i += cp.bytes;
  }
  return i;
}

// `value` must not point into `s`, because the reserve may move the buffer before the copy.
void AssignKept(std::string& s, std::string_view value) {
  // Room for a typical name or value (an ad network's, an ad unit's) from the start, so that a
  // longer one coming round later does not allocate.
  constexpr std::size_t kKeptStringBytes = 64;
  if (s.capacity() < kKeptStringBytes)
    s.reserve(kKeptStringBytes);
  s.assign(value);
}

// Sets every field, since a reused slot still carries its previous event's data; clear() empties
// the strings but keeps their capacity.
void Param::Assign(ParamType type, double value) {
  Type = type;
  ValueType = ::Orvik::HyperCasual::ValueType::Float;
  CustomName.clear();
  IntValue = 0;
  FloatValue = value;
  StringValue.clear();
}

void Param::Assign(ParamType type, std::string_view value) {
  Type = type;
  ValueType = ::Orvik::HyperCasual::ValueType::String;
  CustomName.clear();
  IntValue = 0;
  FloatValue = 0.0;
  AssignKept(StringValue, value.substr(0, TrimmedSize(value)));
}

// The name goes in last because the typed overload clears CustomName.
void Param::Assign(std::string_view customName, double value) {
  Assign(ParamType::Custom, value);
  AssignKept(CustomName, customName);
}

void Param::Assign(std::string_view customName, std::string_view value) {
  Assign(ParamType::Custom, value);
  AssignKept(CustomName, customName);
}

Param::Param(ParamType type, std::int64_t value)
    : Type(type), ValueType(::Orvik::HyperCasual::ValueType::Int), IntValue(value) {}
Param::Param(ParamType type, double value)
    : Type(type), ValueType(::Orvik::HyperCasual::ValueType::Float), FloatValue(value) {}
Param::Param(ParamType type, std::string_view value)
    : Type(type), ValueType(::Orvik::HyperCasual::ValueType::String), StringValue(Trim(value)) {}
// The temporary string lives until the delegated constructor has copied it. An empty optional thus
// becomes a parameter with an empty string value, not a missing parameter.
Param::Param(ParamType type, const std::optional<std::string>& value)
    : Param(type, std::string_view(value ? *value : std::string())) {}
Param::Param(std::string customName, std::int64_t value)
    : Type(ParamType::Custom),
      ValueType(::Orvik::HyperCasual::ValueType::Int),
      CustomName(std::move(customName)),
      IntValue(value) {}
Param::Param(std::string customName, double value)
    : Type(ParamType::Custom),
      ValueType(::Orvik::HyperCasual::ValueType::Float),
      CustomName(std::move(customName)),
      FloatValue(value) {}
Param::Param(std::string customName, std::string_view value)
    : Type(ParamType::Custom),
      ValueType(::Orvik::HyperCasual::ValueType::String),
      CustomName(std::move(customName)),
      StringValue(Trim(value)) {}
Param::Param(std::string customName, const std::optional<std::string>& value)
    : Param(std::move(customName), std::string_view(value ? *value : std::string())) {}

Event::Event(EventType type, std::vector<Param> parameters)
    : Event(type, std::string(), std::move(parameters)) {}
Event::Event(std::string customName, std::vector<Param> parameters)
    : Event(EventType::Custom, std::move(customName), std::move(parameters)) {}
// A name passed with any type but Custom is dropped here.
Event::Event(EventType type, std::string customName, std::vector<Param> parameters)
    : Type(type),
      CustomName(type == EventType::Custom ? std::move(customName) : std::string()),
      Parameters(std::move(parameters)) {}

}  // namespace Orvik::HyperCasual

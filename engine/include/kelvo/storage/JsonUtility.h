#pragma once
// JSON for plain records (save data, settings blobs): fields are written in declaration order, a
// missing key keeps the value the record already has (the constructor's, for a fresh record),
// unknown keys are ignored, and a value of the wrong type fails the whole read (the record is
// left unchanged) with the key's location in the message.
//
// A record names its fields once, at namespace scope in the record's namespace:
//
//   struct SaveData { int totalPlayTime = 0; bool vibrationEnabled = true;
//                     std::vector<std::string> testGroupValues; };
//   KELVO_JSON_RECORD(SaveData, totalPlayTime, vibrationEnabled, testGroupValues)
//
//   std::string text = kelvo::JsonUtility::ToJson(data);          // {"totalPlayTime":0,...}
//   SaveData d; bool ok = kelvo::JsonUtility::FromJsonOverwrite(text, d);
//
// Field types: bool, integers (an integral JSON number that fits), float and double (any JSON
// number; a non-finite value is written as null, and null reads as "missing"), enums (as their
// number), std::string, std::vector of a field type, and nested records. Up to 48 fields a record.
// A type may instead define `template <class V> void JsonFields(V& v)` calling v("name", member).

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kelvo/core/Log.h"

namespace kelvo {

namespace json_detail {

using Json = nlohmann::ordered_json;

struct ProbeVisitor {
  template <class F>
  void operator()(const char*, F&) {}
};

template <class T>
concept HasFields = requires(T& t, ProbeVisitor& v) {
  KelvoJsonFields(t, v);
}
|| requires(T& t, ProbeVisitor& v) {
  t.JsonFields(v);
};

template <class T, class V>
void VisitFields(T& record, V& visitor) {
  if constexpr (requires { record.JsonFields(visitor); }) {
    record.JsonFields(visitor);
  } else {
    KelvoJsonFields(record, visitor);
  }
}

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
Json Write(const T& value);

struct WriteVisitor {
  Json* out;
  template <class F>
  void operator()(const char* name, const F& value) {
    (*out)[name] = Write(value);
  }
};

template <class T>
Json Write(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value;
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<std::underlying_type_t<T>>(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value))
      return nullptr;
    if constexpr (std::is_same_v<T, float>) {
      // The shortest text that reads back as the same float, not the float's double expansion.
      char buf[32];
      auto r = std::to_chars(buf, buf + sizeof buf, value);
      double d = 0.0;
      std::from_chars(buf, r.ptr, d);
      return d;
    } else {
      return value;
    }
  } else if constexpr (std::is_integral_v<T>) {
    return value;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return value;
  } else if constexpr (IsVector<T>::value) {
    Json a = Json::array();
    for (const auto& item : value)
      a.push_back(Write(item));
    return a;
  } else {
    static_assert(HasFields<T>, "not a JSON field type: declare it with KELVO_JSON_RECORD");
    Json o = Json::object();
    WriteVisitor v{&o};
    VisitFields(const_cast<T&>(value), v);
    return o;
  }
}

template <class T>
bool Read(T& out, const Json& j, std::string& where, std::string& error);

struct ReadVisitor {
  const Json* in;
  std::string* where;
  std::string* error;
  bool ok = true;
  template <class F>
  void operator()(const char* name, F& value) {
    if (!ok)
      return;
    auto it = in->find(name);
    if (it == in->end() || it->is_null())
      return;
    const std::size_t mark = where->size();
    *where += "/";
    *where += name;
    ok = Read(value, *it, *where, *error);
    if (ok)
      where->resize(mark);
  }
};

inline bool Fail(std::string& error, const std::string& where, const char* what) {
  error = (where.empty() ? std::string("/") : where) + ": " + what;
  return false;
}

template <class T>
bool Read(T& out, const Json& j, std::string& where, std::string& error) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean())
      return Fail(error, where, "expected true or false");
    out = j.get<bool>();
  } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
    using I = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>,
                                          std::type_identity<T>>::type;
    if (j.is_number_unsigned()) {
      const auto v = j.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) {
        return Fail(error, where, "integer out of range");
      }
      out = static_cast<T>(static_cast<I>(v));
    } else if (j.is_number_integer()) {
      const auto v = j.get<std::int64_t>();
      if ((std::is_unsigned_v<I> && v < 0) ||
          (std::is_signed_v<I> && (v < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
                                   v > static_cast<std::int64_t>(std::numeric_limits<I>::max())))) {
        return Fail(error, where, "integer out of range");
      }
      out = static_cast<T>(static_cast<I>(v));
    } else {
      return Fail(error, where, "expected an integer");
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number())
      return Fail(error, where, "expected a number");
    out = static_cast<T>(j.get<double>());
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string())
      return Fail(error, where, "expected a string");
    out = j.get<std::string>();
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array())
      return Fail(error, where, "expected an array");
    T items(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      const std::size_t mark = where.size();
      where += "/" + std::to_string(i);
      if (j[i].is_null()) {
        where.resize(mark);
        continue;
      }
      if (!Read(items[i], j[i], where, error))
        return false;
      where.resize(mark);
    }
    out = std::move(items);
  } else {
    static_assert(HasFields<T>, "not a JSON field type: declare it with KELVO_JSON_RECORD");
    if (!j.is_object())
      return Fail(error, where, "expected an object");
    ReadVisitor v{&j, &where, &error};
    VisitFields(out, v);
    return v.ok;
  }
  return true;
}

}  // namespace json_detail

class JsonUtility {
 public:
  using Json = nlohmann::ordered_json;

  /// The record as compact JSON (no white space), fields in declaration order.
  template <class T>
  static std::string ToJson(const T& record, bool pretty = false) {
    return json_detail::Write(record).dump(pretty ? 2 : -1);
  }
  /// The record as a JSON value.
  template <class T>
  static Json ToJsonValue(const T& record) {
    return json_detail::Write(record);
  }
  /// Reads `text` over `record`: present keys replace fields, missing keys keep them. On malformed
  /// JSON, a non-object or a wrong type, `record` is left as it was and false is returned, with
  /// the reason in `error`, or logged as an error when `error` is null.
  template <class T>
  static bool FromJsonOverwrite(std::string_view text, T& record, std::string* error = nullptr) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded())
      return Report("malformed JSON", error);
    return FromJsonValue(j, record, error);
  }
  /// As FromJsonOverwrite, from a parsed value.
  template <class T>
  static bool FromJsonValue(const Json& j, T& record, std::string* error = nullptr) {
    if (!j.is_object())
      return Report("/: expected an object", error);
    T copy = record;
    std::string where, message;
    if (!json_detail::Read(copy, j, where, message))
      return Report(message, error);
    record = std::move(copy);
    return true;
  }
  /// A fresh record (default constructed) read from `text`; false as for FromJsonOverwrite.
  template <class T>
  static bool FromJson(std::string_view text, T& out, std::string* error = nullptr) {
    T fresh{};
    if (!FromJsonOverwrite(text, fresh, error))
      return false;
    out = std::move(fresh);
    return true;
  }

 private:
  static bool Report(const std::string& message, std::string* error) {
    if (error) {
      *error = message;
    } else {
      Log::Error("JsonUtility: " + message);
    }
    return false;
  }
};

}  // namespace kelvo

// Field list plumbing for KELVO_JSON_RECORD: one visitor call per named member.
#define KELVO_JSON_FIELD_(m) v(#m, r.m);
#define KELVO_JSON_EXPAND_(x) x
#define KELVO_JSON_PICK_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, \
                         _17, _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30,  \
                         _31, _32, _33, _34, _35, _36, _37, _38, _39, _40, _41, _42, _43, _44,  \
                         _45, _46, _47, _48, N, ...)                                            \
  N
#define KELVO_JSON_F1_(m) KELVO_JSON_FIELD_(m)
#define KELVO_JSON_F2_(m, ...) KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F1_(__VA_ARGS__))
#define KELVO_JSON_F3_(m, ...) KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F2_(__VA_ARGS__))
#define KELVO_JSON_F4_(m, ...) KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F3_(__VA_ARGS__))
#define KELVO_JSON_F5_(m, ...) KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F4_(__VA_ARGS__))
#define KELVO_JSON_F6_(m, ...) KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F5_(__VA_ARGS__))
#define KELVO_JSON_F7_(m, ...) KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F6_(__VA_ARGS__))
#define KELVO_JSON_F8_(m, ...) KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F7_(__VA_ARGS__))
#define KELVO_JSON_F9_(m, ...) KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F8_(__VA_ARGS__))
#define KELVO_JSON_F10_(m, ...) KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F9_(__VA_ARGS__))
#define KELVO_JSON_F11_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F10_(__VA_ARGS__))
#define KELVO_JSON_F12_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F11_(__VA_ARGS__))
#define KELVO_JSON_F13_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F12_(__VA_ARGS__))
#define KELVO_JSON_F14_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F13_(__VA_ARGS__))
#define KELVO_JSON_F15_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F14_(__VA_ARGS__))
#define KELVO_JSON_F16_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F15_(__VA_ARGS__))
#define KELVO_JSON_F17_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F16_(__VA_ARGS__))
#define KELVO_JSON_F18_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F17_(__VA_ARGS__))
#define KELVO_JSON_F19_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F18_(__VA_ARGS__))
#define KELVO_JSON_F20_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F19_(__VA_ARGS__))
#define KELVO_JSON_F21_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F20_(__VA_ARGS__))
#define KELVO_JSON_F22_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F21_(__VA_ARGS__))
#define KELVO_JSON_F23_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F22_(__VA_ARGS__))
#define KELVO_JSON_F24_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F23_(__VA_ARGS__))
#define KELVO_JSON_F25_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F24_(__VA_ARGS__))
#define KELVO_JSON_F26_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F25_(__VA_ARGS__))
#define KELVO_JSON_F27_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F26_(__VA_ARGS__))
#define KELVO_JSON_F28_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F27_(__VA_ARGS__))
#define KELVO_JSON_F29_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F28_(__VA_ARGS__))
#define KELVO_JSON_F30_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F29_(__VA_ARGS__))
#define KELVO_JSON_F31_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F30_(__VA_ARGS__))
#define KELVO_JSON_F32_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F31_(__VA_ARGS__))
#define KELVO_JSON_F33_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F32_(__VA_ARGS__))
#define KELVO_JSON_F34_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F33_(__VA_ARGS__))
#define KELVO_JSON_F35_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F34_(__VA_ARGS__))
#define KELVO_JSON_F36_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F35_(__VA_ARGS__))
#define KELVO_JSON_F37_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F36_(__VA_ARGS__))
#define KELVO_JSON_F38_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F37_(__VA_ARGS__))
#define KELVO_JSON_F39_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F38_(__VA_ARGS__))
#define KELVO_JSON_F40_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F39_(__VA_ARGS__))
#define KELVO_JSON_F41_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F40_(__VA_ARGS__))
#define KELVO_JSON_F42_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F41_(__VA_ARGS__))
#define KELVO_JSON_F43_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F42_(__VA_ARGS__))
#define KELVO_JSON_F44_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F43_(__VA_ARGS__))
#define KELVO_JSON_F45_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F44_(__VA_ARGS__))
#define KELVO_JSON_F46_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F45_(__VA_ARGS__))
#define KELVO_JSON_F47_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F46_(__VA_ARGS__))
#define KELVO_JSON_F48_(m, ...) \
  KELVO_JSON_FIELD_(m) KELVO_JSON_EXPAND_(KELVO_JSON_F47_(__VA_ARGS__))
#define KELVO_JSON_FIELDS_(...)                                                            \
  KELVO_JSON_EXPAND_(KELVO_JSON_PICK_(                                                     \
      __VA_ARGS__, KELVO_JSON_F48_, KELVO_JSON_F47_, KELVO_JSON_F46_, KELVO_JSON_F45_,     \
      KELVO_JSON_F44_, KELVO_JSON_F43_, KELVO_JSON_F42_, KELVO_JSON_F41_, KELVO_JSON_F40_, \
      KELVO_JSON_F39_, KELVO_JSON_F38_, KELVO_JSON_F37_, KELVO_JSON_F36_, KELVO_JSON_F35_, \
      KELVO_JSON_F34_, KELVO_JSON_F33_, KELVO_JSON_F32_, KELVO_JSON_F31_, KELVO_JSON_F30_, \
      KELVO_JSON_F29_, KELVO_JSON_F28_, KELVO_JSON_F27_, KELVO_JSON_F26_, KELVO_JSON_F25_, \
      KELVO_JSON_F24_, KELVO_JSON_F23_, KELVO_JSON_F22_, KELVO_JSON_F21_, KELVO_JSON_F20_, \
      KELVO_JSON_F19_, KELVO_JSON_F18_, KELVO_JSON_F17_, KELVO_JSON_F16_, KELVO_JSON_F15_, \
      KELVO_JSON_F14_, KELVO_JSON_F13_, KELVO_JSON_F12_, KELVO_JSON_F11_, KELVO_JSON_F10_, \
      KELVO_JSON_F9_, KELVO_JSON_F8_, KELVO_JSON_F7_, KELVO_JSON_F6_, KELVO_JSON_F5_,      \
      KELVO_JSON_F4_, KELVO_JSON_F3_, KELVO_JSON_F2_, KELVO_JSON_F1_)(__VA_ARGS__))

/// Declares the JSON fields of a plain record, in the order they are written. Use at namespace
/// scope in the record's namespace; the members must be accessible there.
#define KELVO_JSON_RECORD(Type_, ...)           \
  template <class V>                            \
  inline void KelvoJsonFields(Type_& r, V& v) { \
    KELVO_JSON_FIELDS_(__VA_ARGS__)             \
  }

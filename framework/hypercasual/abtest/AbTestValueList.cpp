/*
 * Finds a slot, checks that its text begins with the test's prefix and "_", and converts the rest
 * to a string, flag or integer. Lookups by index and prefix go through Find, so a missing slot and
 * one of another test look alike to the converters. For an entry passed by reference the first
 * variant's text is the fallback; for a pointer it is the caller's default.
 */
#include "framework/hypercasual/abtest/AbTestValueList.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "kelvo/core/Log.h"

namespace Orvik::HyperCasual {

AbTestValueList::AbTestValueList(std::optional<std::vector<std::string>> values)
    : values_(std::move(values)) {}

std::optional<std::string> AbTestValueList::GetTestGroupRawValue(int index) const {
  if (!values_ || index < 0 || static_cast<std::size_t>(index) >= values_->size()) {
    return std::nullopt;
  }
  return (*values_)[static_cast<std::size_t>(index)];
}

bool AbTestValueList::TryGetTestGroupStringValue(std::string& value, int index,
                                                 const std::string& prefix) const {
  // Cleared first, so that a failed lookup leaves no earlier text in the caller's string.
  value.clear();
  const std::optional<std::string> raw = GetTestGroupRawValue(index);
  // With "_" in the comparison, prefix "Ad" does not match "Ads_on". Prefix "Ads" does and yields
  // "on", while "Ads_" yields an empty variant that still counts as found.
  const std::string head = prefix + "_";
  if (!raw || raw->compare(0, head.size(), head) != 0)
    return false;
  value = raw->substr(head.size());
  return true;
}

std::optional<std::string> AbTestValueList::Find(int index, const std::string& prefix) const {
  std::string value;
  if (!TryGetTestGroupStringValue(value, index, prefix))
    return std::nullopt;
  return value;
}

bool AbTestValueList::HasTestGroupValue(const AbTestEntry& entry) const {
  std::string value;
  return TryGetTestGroupStringValue(value, entry.index, entry.prefix);
}

std::string AbTestValueList::GetTestGroupStringValue(int index, const std::string& prefix,
                                                     const std::string& defaultValue) const {
  return Find(index, prefix).value_or(defaultValue);
}

std::string AbTestValueList::GetTestGroupStringValue(const AbTestEntry& entry) const {
  if (entry.values.empty()) {
    kelvo::Log::Error("AbTestValueList.GetTestGroupStringValue(): Entry has no value. prefix=" +
                      entry.prefix);
    return GetTestGroupStringValue(entry.index, entry.prefix, std::string());
  }
  return GetTestGroupStringValue(entry.index, entry.prefix, entry.values.front());
}

std::string AbTestValueList::GetTestGroupStringValue(const AbTestEntry* entry,
                                                     const std::string& defaultValue) const {
  if (!entry)
    return defaultValue;
  return GetTestGroupStringValue(entry->index, entry->prefix, defaultValue);
}

bool AbTestValueList::GetTestGroupBoolValue(int index, const std::string& prefix,
                                            bool defaultValue) const {
  return ToBool(Find(index, prefix), defaultValue);
}

bool AbTestValueList::GetTestGroupBoolValue(const AbTestEntry& entry) const {
  // A missing group is replaced by the first variant before the conversion, so the variants "on",
  // "off" give true. The false here covers only text that is neither word.
  return ToBool(GetTestGroupStringValue(entry), false);
}

bool AbTestValueList::GetTestGroupBoolValue(const AbTestEntry* entry, bool defaultValue) const {
  if (!entry)
    return defaultValue;
  return GetTestGroupBoolValue(entry->index, entry->prefix, defaultValue);
}

int AbTestValueList::GetTestGroupIntValue(int index, const std::string& prefix,
                                          int defaultValue) const {
  return ToInt(Find(index, prefix), defaultValue);
}

int AbTestValueList::GetTestGroupIntValue(const AbTestEntry& entry) const {
  return ToInt(GetTestGroupStringValue(entry), 0);
}

int AbTestValueList::GetTestGroupIntValue(const AbTestEntry* entry, int defaultValue) const {
  if (!entry)
    return defaultValue;
  return GetTestGroupIntValue(entry->index, entry->prefix, defaultValue);
}

bool AbTestValueList::ToBool(const std::optional<std::string>& value, bool defaultValue) {
  if (!value || value->empty())
    return defaultValue;
  std::string lower = *value;
  // The lambda takes unsigned char because std::tolower is undefined for negative char values
  // other than EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "on")
    return true;
  if (lower == "off")
    return false;
  return defaultValue;
}

int AbTestValueList::ToInt(const std::optional<std::string>& value, int defaultValue) {
  if (!value || value->empty())
    return defaultValue;
  auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  const char* first = value->data();
  const char* last = first + value->size();
  while (first < last && isBlank(*first))
    ++first;
  while (last > first && isBlank(last[-1]))
    --last;
  // std::from_chars accepts neither a plus sign nor leading blanks, so both are removed by hand: "
  // +7 " gives 7. A minus after the plus must be refused here, or "+-7" would be read as -7.
  if (first < last && *first == '+') {
    ++first;
    if (first < last && *first == '-')
      return defaultValue;
  }
  int result = 0;
  auto [end, ec] = std::from_chars(first, last, result);
  // Refuses overflow (ec), trailing text such as "12px" (end before last), and an empty range,
  // left by blanks alone or a lone "+".
  if (ec != std::errc() || end != last || first == last)
    return defaultValue;
  return result;
}

}  // namespace Orvik::HyperCasual

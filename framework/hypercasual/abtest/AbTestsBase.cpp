/*
 * Collects a subclass's tests and lays them out by slot. CreateEntries empties the registrations,
 * lets OnCreateEntries refill them through Set and Add, then picks one entry per slot, so the
 * result depends on registration order when two tests share an index.
 */
#include "framework/hypercasual/abtest/AbTestsBase.h"

#include <algorithm>

#include "kelvo/core/Log.h"

namespace Orvik::HyperCasual {

std::vector<std::optional<AbTestEntry>> AbTestsBase::CreateEntries() {
  // Without this a second call would find the prefixes already known and reject them.
  entries_.clear();
  OnCreateEntries();
  return ExtractActiveEntries();
}

void AbTestsBase::Add(const std::string& prefix, int index, std::vector<std::string> values) {
  const bool known = std::any_of(entries_.begin(), entries_.end(),
                                 [&](const auto& e) { return e.first == prefix; });
  if (known) {
    kelvo::Log::Exception("AbTestsBase.Set(): the prefix is already registered: " + prefix);
    return;
  }
  entries_.emplace_back(prefix, AbTestEntry{index, prefix, std::move(values)});
}

void AbTestsBase::UnknownPrefix(const std::string& prefix) {
  kelvo::Log::Exception("AbTestsBase.Set(): the prefix names no test: " + prefix);
}

std::vector<std::optional<AbTestEntry>> AbTestsBase::ExtractActiveEntries() const {
  int maxIndex = -1;
  for (const auto& [prefix, entry] : entries_)
    maxIndex = std::max(maxIndex, entry.index);
  // The highest index accepted is 99. One larger index empties the whole result, since maxIndex -1
  // makes zero slots and the loop below then skips every entry.
  if (maxIndex >= 100) {
    kelvo::Log::Exception("AB Test index over 100. BUG!");
    maxIndex = -1;
  }
  std::vector<std::optional<AbTestEntry>> slots(static_cast<std::size_t>(maxIndex + 1));
  for (const auto& [prefix, entry] : entries_) {
    if (entry.index < 0 || entry.index >= static_cast<int>(slots.size()))
      continue;
    std::optional<AbTestEntry>& slot = slots[static_cast<std::size_t>(entry.index)];
    if (!slot) {
      slot = entry;
    } else if (slot->values.size() >= 2) {
      if (entry.values.size() >= 2) {
        kelvo::Log::Exception("AB Test Index Duplication: " + std::to_string(entry.index) + ": " +
                              slot->prefix + " and " + entry.prefix +
                              " values:" + std::to_string(entry.values.size()));
      }
    } else {
      // A settled holder gives way to any later entry, settled or running; a running holder stays,
      // and a second running one is only logged.
      slot = entry;
    }
  }
  std::string text = "[Active AB Tests]";
  for (std::size_t i = 0; i < slots.size(); ++i) {
    text += "\n" + std::to_string(i) + "\t" + (slots[i] ? slots[i]->prefix : std::string());
  }
  kelvo::Log::Info(text);
  return slots;
}

}  // namespace Orvik::HyperCasual

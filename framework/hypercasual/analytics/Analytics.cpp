/*
 * Queues analytics events and hands them to the Firebase wrapper in order, once it has finished
 * initialising. Adding an event fills a slot through Push and then calls TrySend, which either
 * leaves the queue waiting or drains it. The waiting events are slots_ from head_ up to tail_;
 * slots outside that range keep old storage for reuse. Revenue and purchases also go straight to
 * AdjustWrapper, without the queue. KeepQueue writes the waiting events to a JSON file, and
 * RestoreQueue puts them back in front.
 */
#include "framework/hypercasual/analytics/Analytics.h"
#include "framework/hypercasual/TextFormat.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "framework/hypercasual/attribution/AdjustWrapper.h"
#include "kelvo/core/Log.h"
#include "kelvo/storage/AtomicFile.h"

namespace Orvik::HyperCasual {
namespace {

// Stores the type as a number and the value under a key named after its kind. ParamFromRecord
// picks the C++ type by that key, so 3.0 under float comes back as a double. Renumbering ParamType
// would change what kept files mean.
nlohmann::ordered_json ParamRecord(const Param& p) {
  nlohmann::ordered_json r;
  r["type"] = static_cast<int>(p.Type);
  if (p.Type == ParamType::Custom)
    r["name"] = p.CustomName;
  switch (p.ValueType) {
    case ValueType::Int:
      r["int"] = p.IntValue;
      break;
    case ValueType::Float:
      r["float"] = p.FloatValue;
      break;
    case ValueType::String:
      r["string"] = p.StringValue;
      break;
  }
  return r;
}

// Through Param's own constructors, so a kept parameter is what a new one would be.
template <class V>
Param MakeParam(ParamType type, const nlohmann::json& r, V value) {
  if (type == ParamType::Custom)
    return Param(r.at("name").get<std::string>(), value);
  return Param(type, value);
}

Param ParamFromRecord(const nlohmann::json& r) {
  const int type = r.at("type").get<int>();
  // Custom must stay the last enumerator for this range check to hold. RestoreQueue catches the
  // throw.
  if (type < 0 || type > static_cast<int>(ParamType::Custom))
    throw std::runtime_error("unknown parameter type " + std::to_string(type));
  const auto t = static_cast<ParamType>(type);
  if (r.contains("int"))
    return MakeParam(t, r, r.at("int").get<std::int64_t>());
  if (r.contains("float"))
    return MakeParam(t, r, r.at("float").get<double>());
  // Reached when neither number key exists; at throws if string is missing too.
  return MakeParam(t, r, std::string_view(r.at("string").get_ref<const std::string&>()));
}

}  // namespace

Analytics::Analytics(kelvo::Ref<AdjustWrapper> adjust) : adjust_(adjust) {}

void Analytics::SetFirebase(std::shared_ptr<IFirebaseWrapper> firebase) {
  firebase_ = std::move(firebase);
}

void Analytics::AddEvent(EventType eventType, std::vector<Param> parameters) {
  AddEvent(eventType, std::string(), std::move(parameters));
}

void Analytics::AddEvent(const std::string& customEventName, std::vector<Param> parameters) {
  AddEvent(EventType::Custom, customEventName, std::move(parameters));
}

void Analytics::AddEvent(EventType eventType, const std::string& customEventName,
                         std::vector<Param> parameters) {
  // The slot is filled before TrySend, which swaps slots away.
  Push(eventType, customEventName).Parameters = std::move(parameters);
  TrySend();
}

// Returns the next free slot, growing the vector only when tail_ has reached its end. A reused
// slot still holds an earlier event's parameters, so the caller must replace or trim them. The
// reference is good only until the next Push or TrySend. After three events are sent, head_ and
// tail_ are 0 and the next three reuse those slots.
Event& Analytics::Push(EventType type, std::string_view customName) {
  if (tail_ == slots_.size())
    slots_.emplace_back(EventType::Custom, std::vector<Param>{});
  Event& e = slots_[tail_++];
  e.Type = type;
  if (type == EventType::Custom) {
    e.CustomName.assign(customName);
  } else {
    e.CustomName.clear();
  }
  return e;
}

void Analytics::AddErrorEvent(const std::string& message) {
  AddEvent("ov_error", {Param("arg", message)});
}

namespace {

/// Sets parameter `i` of `params` as Param(name, value) would make it, reusing the slot's storage.
template <class Name, class Value>
void SetParam(std::vector<Param>& params, std::size_t i, Name name, Value value) {
  // Indexes must be filled in ascending order from 0: an i past the end appends just one
  // parameter.
  if (i < params.size()) {
    params[i].Assign(name, value);
  } else if constexpr (std::is_same_v<Name, ParamType>) {
    params.emplace_back(name, value);
  } else {
    params.emplace_back(std::string(name), value);
  }
}

}  // namespace

// Banner refreshes come round while the player idles: these events refill kept queue slots.
void Analytics::AddRevenueEvent(const std::string& userPlacement, double revenue,
                                const std::string& networkName, const std::string& adUnitId,
                                const std::string& maxPlacement, const std::string& adFormat) {
  {
    std::vector<Param>& p = Push(EventType::Custom, "ov_revenue").Parameters;
    SetParam(p, 0, std::string_view("placement"), std::string_view(userPlacement));
    SetParam(p, 1, std::string_view("revenue"), revenue);
    SetParam(p, 2, std::string_view("ad_placement"), std::string_view(maxPlacement));
    // Drops what the slot's earlier event left: of 7 old parameters, 3 are overwritten and 4
    // erased.
    p.erase(p.begin() + 3, p.end());
  }
  TrySend();
  {
    std::vector<Param>& p = Push(EventType::AdImpression, {}).Parameters;
    SetParam(p, 0, ParamType::AdPlatform, std::string_view("AppLovin"));
    SetParam(p, 1, ParamType::AdSource, std::string_view(networkName));
    SetParam(p, 2, ParamType::AdUnitName, std::string_view(adUnitId));
    SetParam(p, 3, ParamType::AdFormat, std::string_view(adFormat));
    SetParam(p, 4, ParamType::Value, revenue);
    SetParam(p, 5, ParamType::Currency, std::string_view("USD"));
    SetParam(p, 6, std::string_view("ad_placement"), std::string_view(maxPlacement));
    p.erase(p.begin() + 7, p.end());
  }
  TrySend();
  if (AdjustWrapper* adjust = adjust_.Get()) {
    adjust->SendMaxRevenueEvent(revenue, networkName, adUnitId, maxPlacement);
  }
}

void Analytics::AddPurchaseEvent(const Item& item) {
  AddEvent("ov_purchase", {Param("id", item.id), Param("price", item.localizedPrice),
                           Param("currency", item.currencyCode)});
  if (AdjustWrapper* adjust = adjust_.Get()) {
    adjust->SendPurchaseEvent(item.localizedPrice, item.currencyCode);
  }
  kelvo::Log::Info("PurchaseEvent: " + item.id + " " + text::Double(item.localizedPrice) + " " +
                   item.currencyCode + " " + item.priceString);
}

void Analytics::SetUserProperty(std::vector<std::pair<std::string, std::string>> pairs) {
  userProperty_ = UserProperty{std::move(pairs)};
  TrySend();
}

void Analytics::TrySend() {
  if (!firebase_ || firebase_->Initializing())
    return;
  // The user property goes out ahead of the first queued event.
  if (!userPropertySent_ && userProperty_) {
    if (firebase_->Ready())
      firebase_->SendUserProperty(*userProperty_);
    userPropertySent_ = true;
  }
  // The wrapper may queue more (a log raised while sending): the loop below takes those too,
  // in order, so a call made while sending only queues.
  if (inSend_)
    return;
  inSend_ = true;
  // tail_ is read again on each pass, so events queued during a send are taken too. Swapping the
  // event into sending_ first keeps it valid if such a Push reallocates slots_. When initialising
  // has ended without Ready, events are discarded here instead of piling up.
  while (head_ < tail_) {
    std::swap(sending_, slots_[head_++]);  // the slot keeps the last sent event's storage
    if (firebase_->Ready())
      firebase_->SendEvent(sending_);
  }
  // Only now, with the queue empty, can filling start again at slot 0.
  head_ = tail_ = 0;
  inSend_ = false;
}

}  // namespace Orvik::HyperCasual

namespace Orvik::HyperCasual {

void Analytics::KeepQueue(const std::string& path) const {
  // An empty queue removes the file, so an older one cannot bring back events already sent.
  if (QueuedCount() == 0) {
    kelvo::AtomicFile::Remove(path);
    return;
  }
  auto events = nlohmann::ordered_json::array();
  for (std::size_t i = head_; i < tail_; ++i) {
    const Event& e = slots_[i];
    nlohmann::ordered_json r;
    r["type"] = static_cast<int>(e.Type);
    if (e.Type == EventType::Custom)
      r["name"] = e.CustomName;
    auto params = nlohmann::ordered_json::array();
    for (const Param& p : e.Parameters)
      params.push_back(ParamRecord(p));
    r["params"] = std::move(params);
    events.push_back(std::move(r));
  }
  if (!kelvo::AtomicFile::Write(path, events.dump()))
    kelvo::Log::Warning("Analytics: cannot keep " + std::to_string(QueuedCount()) +
                        " unsent events in " + path);
}

void Analytics::RestoreQueue(const std::string& path) {
  const std::optional<std::string> text = kelvo::AtomicFile::Read(path);
  if (!text)
    return;
  std::vector<Event> kept;
  try {
    const nlohmann::json records = nlohmann::json::parse(*text);
    if (!records.is_array())
      throw std::runtime_error("not a list of events");
    for (const nlohmann::json& r : records) {
      const int type = r.at("type").get<int>();
      if (type < 0 || type > static_cast<int>(EventType::Custom))
        throw std::runtime_error("unknown event type " + std::to_string(type));
      std::vector<Param> params;
      for (const nlohmann::json& p : r.at("params"))
        params.push_back(ParamFromRecord(p));
      const auto t = static_cast<EventType>(type);
      kept.emplace_back(t, t == EventType::Custom ? r.at("name").get<std::string>() : std::string(),
                        std::move(params));
    }
  } catch (const std::exception& e) {
    kelvo::Log::Warning("Analytics: the unsent events kept in " + path +
                        " are damaged and dropped: " + e.what());
    // Records before the damaged one may already be decoded; one bad record drops the whole file.
    kept.clear();
  }
  // Removed before TrySend, and for damaged files too, so the same events are not restored twice.
  kelvo::AtomicFile::Remove(path);
  // The kept events go ahead of those queued so far.
  kept.insert(kept.end(),
              std::make_move_iterator(slots_.begin() + static_cast<std::ptrdiff_t>(head_)),
              std::make_move_iterator(slots_.begin() + static_cast<std::ptrdiff_t>(tail_)));
  // With 3 kept and 2 queued events, slots_ now holds 5, head_ becomes 0 and tail_ 5. Spare slots
  // outside the old range are let go.
  slots_ = std::move(kept);
  head_ = 0;
  tail_ = slots_.size();
  TrySend();
}

}  // namespace Orvik::HyperCasual

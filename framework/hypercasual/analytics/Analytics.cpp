#include "framework/hypercasual/analytics/Analytics.h"

#include <charconv>

#include "framework/hypercasual/attribution/AdjustWrapper.h"
#include "kelvo/core/Log.h"

namespace Orvik::HyperCasual {
namespace {

/// Shortest text that reads back as `value` ("1.99", "120").
std::string DecimalText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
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
  eventQueue_.emplace_back(eventType, customEventName, std::move(parameters));
  TrySend();
}

void Analytics::AddErrorEvent(const std::string& message) {
  AddEvent("ov_error", {Param("arg", message)});
}

void Analytics::AddRevenueEvent(const std::string& userPlacement, double revenue,
                                const std::string& networkName, const std::string& adUnitId,
                                const std::string& maxPlacement, const std::string& adFormat) {
  AddEvent("ov_revenue", {Param("placement", userPlacement), Param("revenue", revenue),
                          Param("ad_placement", maxPlacement)});
  AddEvent(EventType::AdImpression,
           {Param(ParamType::AdPlatform, "AppLovin"), Param(ParamType::AdSource, networkName),
            Param(ParamType::AdUnitName, adUnitId), Param(ParamType::AdFormat, adFormat),
            Param(ParamType::Value, revenue), Param(ParamType::Currency, "USD"),
            Param("ad_placement", maxPlacement)});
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
  kelvo::Log::Info("PurchaseEvent: " + item.id + " " + DecimalText(item.localizedPrice) + " " +
                   item.currencyCode + " " + item.priceString);
}

void Analytics::SetUserProperty(std::vector<std::pair<std::string, std::string>> pairs) {
  userProperty_ = UserProperty{std::move(pairs)};
  TrySend();
}

void Analytics::TrySend() {
  if (!firebase_ || firebase_->Initializing())
    return;
  if (!userPropertySent_ && userProperty_) {
    if (firebase_->Ready())
      firebase_->SendUserProperty(*userProperty_);
    userPropertySent_ = true;
  }
  // The wrapper may queue more (a log raised while sending); the loop takes those too.
  while (!eventQueue_.empty()) {
    Event event = std::move(eventQueue_.front());
    eventQueue_.pop_front();
    if (firebase_->Ready())
      firebase_->SendEvent(event);
  }
}

}  // namespace Orvik::HyperCasual

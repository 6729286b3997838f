/*
 * Plays an attribution service inside the process: events and ad revenue go to a file and to
 * in-memory lists that can be read back. InitSdk, or later EndFirstSessionDelay, starts a
 * countdown; Tick runs it down, stores the configured record and hands it to the callbacks. The
 * state is guarded by mutex_, but callbacks are called only after it is released, so they can call
 * GetAttribution again.
 */
#include "sdk/attribution/AttributionSim.h"

#include <limits>
#include <string_view>

#include "kelvo/core/BrowserBuild.h"
#include "kelvo/core/Log.h"
#include "sdk/analytics/JsonText.h"

namespace sdk {

using Orvik::HyperCasual::AdRevenueRecord;
using Orvik::HyperCasual::AttributionConfig;
using Orvik::HyperCasual::AttributionEvent;

AttributionSim::AttributionSim(SdkConfig::Attribution config, const std::string& dataFolder)
    : settings_(std::move(config)),
      file_(dataFolder.empty() ? std::string() : dataFolder + "/attribution.jsonl") {}

AttributionSim::~AttributionSim() {
  // Destroying a std::thread that is still joinable ends the program, so the threads left by
  // SimulateAttributionChanged are joined before threads_ is destroyed.
  WaitIdle();
}

AttributionSim::AttributionRecord AttributionSim::ConfiguredRecord() const {
  AttributionRecord r;
  r.trackerToken = settings_.trackerToken;
  r.trackerName = settings_.trackerName;
  r.network = settings_.network;
  r.campaign = settings_.campaign;
  r.adgroup = settings_.adgroup;
  r.creative = settings_.creative;
  r.clickLabel = settings_.clickLabel;
  r.costType = settings_.costType;
  r.costAmount = settings_.costAmount;
  r.costCurrency = settings_.costCurrency;
  r.fbInstallReferrer = settings_.installReferrer;
  return r;
}

void AttributionSim::InitSdk(const AttributionConfig& config) {
  std::lock_guard lock(mutex_);
  if (config_) {
    kelvo::Log::Warning("sdk: attribution SDK initialised twice; ignored");
    return;
  }
  config_ = config;
  if (!config.firstSessionDelay) {
    sessionStarted_ = true;
    // Setting the delay starts the countdown in Tick; a delay of 0 delivers on the next Tick. With
    // a first-session delay the value stays at -1, which Tick takes as not running.
    untilAttribution_ = settings_.attributionDelay;
  }
}

void AttributionSim::TrackEvent(const AttributionEvent& event) {
  nlohmann::ordered_json record;
  record["kind"] = "event";
  // An event without a token still gets its line, with null as the token. Revenue and currency are
  // written together or not at all.
  record["token"] = event.token ? nlohmann::ordered_json(*event.token) : nullptr;
  if (event.revenue) {
    record["revenue"] = *event.revenue;
    record["currency"] = event.currency;
  }
  file_.Append(record);
  std::lock_guard lock(mutex_);
  events_.Add(event);
}

void AttributionSim::AppendAdRevenueLine(std::string& out, const AdRevenueRecord& revenue) {
  const auto member = [&out](std::string_view name, std::string_view text) {
    out += ',';
    JsonText::AppendKey(out, name);
    JsonText::AppendString(out, text);
  };
  out += "{\"kind\":\"ad_revenue\"";
  member("source", revenue.source);
  out += ',';
  JsonText::AppendKey(out, "revenue");
  JsonText::AppendNumber(out, revenue.revenue);
  member("currency", revenue.currency);
  member("network", revenue.network);
  member("ad_unit", revenue.adUnit);
  member("placement", revenue.placement);
  out += '}';
}

// Every banner refresh pays one: written without building a JSON tree, into kept storage.
void AttributionSim::TrackAdRevenue(const AdRevenueRecord& revenue) {
  // line_ is shared between calls, so the lock is held until both the file and revenues_ have been
  // given it. file_ takes its own mutex inside this one and never calls back here, so the two
  // locks cannot deadlock.
  std::lock_guard lock(mutex_);
  if (line_.capacity() < 1024)  // room for a typical record's line
    line_.reserve(1024);
  line_.clear();
  AppendAdRevenueLine(line_, revenue);
  file_.AppendLine(line_);
  revenues_.Add(line_);
}

void AttributionSim::GetAttribution(Callback callback) {
  std::unique_lock lock(mutex_);
  if (attribution_) {
    AttributionRecord record = *attribution_;
    // Deliver waits for the callback to return, so a callback that needs mutex_ would hang if the
    // lock were still held here.
    lock.unlock();
    Deliver({std::move(callback)}, std::move(record));
    return;
  }
  pendingRequests_.push_back(std::move(callback));
}

void AttributionSim::EndFirstSessionDelay() {
  std::lock_guard lock(mutex_);
  // Before InitSdk there is no session to start, and a repeated call must not restart the
  // countdown.
  if (!config_ || sessionStarted_)
    return;
  sessionStarted_ = true;
  untilAttribution_ = settings_.attributionDelay;
}

void AttributionSim::Tick(float dt) {
  std::vector<Callback> callbacks;
  AttributionRecord record;
  {
    std::lock_guard lock(mutex_);
    if (untilAttribution_ < 0.f)
      return;
    // With a delay of 0.5 and a dt of 0.2 the value goes to about 0.3, 0.1 and -0.1, so the third
    // call delivers. The reset to -1 below makes later calls return early.
    untilAttribution_ -= dt;
    if (untilAttribution_ > 0.f)
      return;
    untilAttribution_ = -1.f;
    attribution_ = ConfiguredRecord();
    record = *attribution_;
    // The swap empties pendingRequests_ under the lock, so each waiting request is answered once;
    // attributionChanged is called after them.
    callbacks.swap(pendingRequests_);
    if (config_ && config_->attributionChanged)
      callbacks.push_back(config_->attributionChanged);
  }
  Deliver(std::move(callbacks), std::move(record));
}

void AttributionSim::SimulateAttributionChanged(const AttributionRecord& record, int times) {
  Callback changed;
  {
    std::lock_guard lock(mutex_);
    if (!config_ || !config_->attributionChanged)
      return;
    changed = config_->attributionChanged;
    attribution_ = record;
  }
#if KELVO_NO_THREADS
  for (int i = 0; i < times; ++i)
    changed(record);  // no threads to race in: one after the other
#else
  // Each from its own thread, all at once: the callbacks race each other on purpose.
  std::vector<std::thread> threads;
  // Each thread gets its own copies of the callback and the record, since it may outlive this call
  // and its arguments.
  for (int i = 0; i < times; ++i)
    threads.emplace_back([changed, record] { changed(record); });
  // The threads are stored while they may still be running; WaitIdle or the destructor joins them.
  std::lock_guard lock(mutex_);
  for (std::thread& t : threads)
    threads_.push_back(std::move(t));
#endif
}

void AttributionSim::Deliver(std::vector<Callback> callbacks, AttributionRecord record) {
  if (callbacks.empty())
    return;
  const auto deliver = [callbacks = std::move(callbacks), record = std::move(record)] {
    for (const Callback& callback : callbacks) {
      // Calling an empty std::function throws, and an exception leaving the worker thread would
      // end the program, so empty callbacks are skipped.
      if (callback)
        callback(record);
    }
  };
#if KELVO_NO_THREADS
  deliver();  // on the main thread, at the same point of the frame as the joined thread below
#else
  // Joined at once: what the callbacks hand to the main thread is queued before this frame goes
  // on, so the frame that sees an attribution does not depend on thread scheduling.
  std::thread worker(deliver);
  worker.join();
#endif
}

void AttributionSim::WaitIdle() {
  std::vector<std::thread> threads;
  {
    // Swapping the list out lets the joins run without mutex_, which a callback may need before
    // its thread can finish.
    std::lock_guard lock(mutex_);
    threads.swap(threads_);
  }
  for (std::thread& t : threads) {
    if (t.joinable())
      t.join();
  }
}

bool AttributionSim::Initialized() const {
  std::lock_guard lock(mutex_);
  return config_.has_value();
}

bool AttributionSim::SessionStarted() const {
  std::lock_guard lock(mutex_);
  return sessionStarted_;
}

std::optional<AttributionConfig> AttributionSim::Config() const {
  std::lock_guard lock(mutex_);
  return config_;
}

std::vector<AttributionEvent> AttributionSim::TrackedEvents() const {
  std::lock_guard lock(mutex_);
  return events_.Snapshot();
}

std::vector<AdRevenueRecord> AttributionSim::AdRevenues() const {
  std::vector<std::string> lines;
  {
    // Only the copy is made under the lock; parsing afterwards does not hold up TrackAdRevenue.
    std::lock_guard lock(mutex_);
    lines = revenues_.Lines();
  }
  std::vector<AdRevenueRecord> out;
  out.reserve(lines.size());
  for (const std::string& line : lines) {
    // With exceptions turned off, a line that does not parse gives a discarded value, which is not
    // an object and is skipped.
    const nlohmann::json r = nlohmann::json::parse(line, nullptr, false);
    if (!r.is_object())
      continue;
    AdRevenueRecord record;
    record.source = r.value("source", std::string());
    const nlohmann::json revenue = r.value("revenue", nlohmann::json());
    // Infinities and NaN were written as null, so both come back as NaN.
    record.revenue =
        revenue.is_number() ? revenue.get<double>() : std::numeric_limits<double>::quiet_NaN();
    record.currency = r.value("currency", std::string());
    record.network = r.value("network", std::string());
    record.adUnit = r.value("ad_unit", std::string());
    record.placement = r.value("placement", std::string());
    out.push_back(std::move(record));
  }
  return out;
}

}  // namespace sdk

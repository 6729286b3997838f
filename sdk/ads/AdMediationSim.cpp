/*
 * Plays the part of an ad mediation SDK, with Tick as its clock: Load starts a countdown, Tick
 * settles it as Ready or Failed, Show takes a Ready unit to Showing, and Close returns it to Idle.
 * Emit tells the handlers subscribed for that format and event. The banner runs beside this on its
 * own load and refresh timers, and at most one full-screen ad is held in showing_. Handlers may
 * call back into the object, so state is changed before events go out.
 */
#include "sdk/ads/AdMediationSim.h"

#include <algorithm>
#include <cctype>

#include "kelvo/core/Engine.h"
#include "sdk/ads/AdOverlay.h"

namespace sdk {
namespace {

constexpr float kBannerRefreshSeconds = 30.f;
constexpr int kNoFill = 204;
constexpr int kNotReady = -24;
constexpr int kDisplayFailed = -5601;

const char* const kNetworks[] = {"AppLovin",  "Google AdMob",          "Unity Ads",
                                 "Mintegral", "Meta Audience Network", "ironSource"};

}  // namespace

// The seed is spread over 32 bits by unsigned arithmetic, which wraps without being undefined, so
// negative seeds work too. Seed 0 gives 17 and seed 1 gives 2654435778. Equal seeds repeat a run
// as long as the random draws come in the same order.
AdMediationSim::AdMediationSim(SdkConfig::Ads config, int seed, bool headless)
    : config_(std::move(config)),
      headless_(headless),
      random_(static_cast<std::uint32_t>(seed) * 2654435761u + 17u) {}

AdMediationSim::~AdMediationSim() {
  if (AdOverlay* view = view_.Get())
    view->Detach();
}

AdOverlay* AdMediationSim::View() const {
  return view_.Get();
}

// Makes the overlay once there is something to show, and not again while view_ still holds one.
// Without a running engine there is none.
void AdMediationSim::UpdateView() {
  if (view_ || !kelvo::Engine::Current())
    return;
  const bool visible = showing_ || BannerVisible() || debugger_ != Debugger::None;
  if (!visible)
    return;
  // In the window the player closes the ad; headless it closes on its timer.
  view_ = AdOverlay::Create(*this, !headless_);
}

const char* AdMediationSim::FormatLabel(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "BANNER";
    case AdFormat::Interstitial:
      return "INTER";
    case AdFormat::Rewarded:
      return "REWARDED";
  }
  return "";
}

// Just arms the countdown; Tick finishes it, so even a delay of 0 needs one tick. Repeated calls
// change nothing.
void AdMediationSim::Initialize() {
  if (initialized_ || initializing_)
    return;
  initializing_ = true;
  initRemaining_ = config_.initDelay;
}

std::optional<std::string> AdMediationSim::CountryCode() const {
  if (!initialized_ || config_.countryCode.empty())
    return std::nullopt;
  return config_.countryCode;
}

AdMediationSim::SubscriptionId AdMediationSim::Subscribe(AdFormat format, AdEvent event,
                                                         Handler handler) {
  const SubscriptionId id = nextId_++;
  subscriptions_.push_back({id, format, event, std::move(handler)});
  return id;
}

void AdMediationSim::Unsubscribe(SubscriptionId id) {
  std::erase_if(subscriptions_, [id](const Subscription& s) { return s.id == id; });
}

void AdMediationSim::Emit(AdFormat format, AdEvent event, const AdEventArgs& args) {
  // The subscribers as they are now (a handler may subscribe or unsubscribe); few take one
  // event, so their ids usually fit on the stack.
  constexpr std::size_t kInline = 8;
  SubscriptionId inlineIds[kInline];
  std::vector<SubscriptionId> moreIds;
  std::size_t count = 0;
  for (const Subscription& s : subscriptions_) {
    if (s.format != format || s.event != event)
      continue;
    if (count < kInline) {
      inlineIds[count] = s.id;
    } else {
      // At the ninth match the eight ids on the stack are copied over first, so moreIds then holds
      // the full list in order.
      if (moreIds.empty())
        moreIds.assign(inlineIds, inlineIds + kInline);
      moreIds.push_back(s.id);
    }
    ++count;
  }
  const SubscriptionId* ids = count <= kInline ? inlineIds : moreIds.data();
  for (std::size_t i = 0; i < count; ++i) {
    // Looked up again by id because an earlier handler may have removed this subscription, which
    // is then skipped. One added meanwhile is not called for this event.
    const auto it = std::find_if(subscriptions_.begin(), subscriptions_.end(),
                                 [id = ids[i]](const Subscription& s) { return s.id == id; });
    if (it == subscriptions_.end() || !it->handler)
      continue;
    const Handler handler = it->handler;  // the handler may change the subscriptions
    handler(args);
  }
}

// Rates at or beyond 0 and 1 are decided without a draw, so they leave the random sequence where
// it was.
bool AdMediationSim::Chance(float rate) {
  if (rate <= 0.f)
    return false;
  if (rate >= 1.f)
    return true;
  return std::uniform_real_distribution<float>(0.f, 1.f)(random_) < rate;
}

// The format is fixed the first time an id is seen; an empty adUnitId marks the new entry. Later
// calls with another format get the unit with its first one.
AdMediationSim::Unit& AdMediationSim::UnitFor(const std::string& adUnitId, AdFormat format) {
  Unit& unit = units_[adUnitId];
  if (unit.adUnitId.empty()) {
    unit.adUnitId = adUnitId;
    unit.format = format;
  }
  return unit;
}

const AdMediationSim::Unit* AdMediationSim::FindUnit(const std::string& adUnitId) const {
  auto it = units_.find(adUnitId);
  return it == units_.end() ? nullptr : &it->second;
}

AdMediationSim::AdInfo AdMediationSim::MakeInfo(const std::string& adUnitId, AdFormat format,
                                                const std::string& placement) {
  AdInfo info;
  FillInfo(info, adUnitId, format, placement);
  return info;
}

void AdMediationSim::FillInfo(AdInfo& info, const std::string& adUnitId, AdFormat format,
                              const std::string& placement) {
  info.adUnitIdentifier = adUnitId;
  info.adFormat = FormatLabel(format);
  info.placement = placement;
  info.networkName = kNetworks[std::uniform_int_distribution<int>(
      0, static_cast<int>(std::size(kNetworks)) - 1)(random_)];
  // uniform_real_distribution needs its low bound first, so a swapped pair in the configuration
  // still works: 0.02 and 0.0005 draw from 0.0005 to 0.02.
  const double low = std::min(config_.revenueMin, config_.revenueMax);
  const double high = std::max(config_.revenueMin, config_.revenueMax);
  info.revenue = std::uniform_real_distribution<double>(low, high)(random_);
  if (Chance(config_.zeroRevenueRate))
    info.revenue = 0.0;
}

// Refills one shared object with a newly drawn network and revenue; the reference is good until
// the next call, which overwrites it.
const AdMediationSim::AdEventArgs& AdMediationSim::BannerArgs() {
  if (bannerArgs_.info.networkName.capacity() < 64) {  // room for any network's name
    bannerArgs_.adUnitId.reserve(64);
    bannerArgs_.info.adUnitIdentifier.reserve(64);
    bannerArgs_.info.networkName.reserve(64);
  }
  bannerArgs_.adUnitId = bannerUnit_;
  FillInfo(bannerArgs_.info, bannerUnit_, AdFormat::Banner, std::string());
  bannerArgs_.errorCode = 0;
  bannerArgs_.errorMessage.clear();
  return bannerArgs_;
}

void AdMediationSim::CreateBanner(const std::string& adUnitId) {
  UnitFor(adUnitId, AdFormat::Banner).state = UnitState::Loading;
  bannerUnit_ = adUnitId;
  // A value of 0 or more means a load is due; Tick lets it fall below 0 when done.
  bannerLoadRemaining_ = config_.bannerLoadLatency;
}

void AdMediationSim::SetBannerBackgroundColor(const std::string& adUnitId, kelvo::Color color) {
  if (adUnitId == bannerUnit_)
    bannerColor_ = color;
}

void AdMediationSim::ShowBanner(const std::string& adUnitId) {
  auto it = units_.find(adUnitId);
  if (it == units_.end() || it->second.format != AdFormat::Banner)
    return;
  if (!it->second.bannerVisible)
    bannerRefreshTimer_ = 0.f;  // first impression at the next tick
  it->second.bannerVisible = true;
}

void AdMediationSim::HideBanner(const std::string& adUnitId) {
  auto it = units_.find(adUnitId);
  if (it != units_.end())
    it->second.bannerVisible = false;
}

bool AdMediationSim::BannerVisible() const {
  const Unit* unit = FindUnit(bannerUnit_);
  // Being asked for is not enough: a banner shown before its load ends stays out of sight until it
  // is Ready.
  return unit && unit->bannerVisible && unit->state == UnitState::Ready;
}

void AdMediationSim::Load(const std::string& adUnitId, AdFormat format) {
  Unit& unit = UnitFor(adUnitId, format);
  // Idle and Failed units start a load; for the others a second call must not restart the
  // countdown or lose a ready ad.
  if (unit.state == UnitState::Loading || unit.state == UnitState::Showing ||
      unit.state == UnitState::Ready) {
    return;
  }
  unit.state = UnitState::Loading;
  unit.loadRemaining = config_.loadLatency;
  ++unit.loads;
}

bool AdMediationSim::IsInterstitialReady(const std::string& adUnitId) const {
  const Unit* unit = FindUnit(adUnitId);
  return unit && unit->format == AdFormat::Interstitial && unit->state == UnitState::Ready;
}

bool AdMediationSim::IsRewardedReady(const std::string& adUnitId) const {
  const Unit* unit = FindUnit(adUnitId);
  return unit && unit->format == AdFormat::Rewarded && unit->state == UnitState::Ready;
}

void AdMediationSim::ShowInterstitial(const std::string& adUnitId, const std::string& placement) {
  Show(adUnitId, AdFormat::Interstitial, placement);
}

void AdMediationSim::ShowRewarded(const std::string& adUnitId, const std::string& placement) {
  Show(adUnitId, AdFormat::Rewarded, placement);
}

// A refusal is reported from inside this call, a success by Tick. showing_ blocks both formats, so
// one full-screen ad has to close before another starts.
void AdMediationSim::Show(const std::string& adUnitId, AdFormat format,
                          const std::string& placement) {
  auto it = units_.find(adUnitId);
  AdEventArgs failure;
  failure.adUnitId = adUnitId;
  failure.info.adUnitIdentifier = adUnitId;
  failure.info.adFormat = FormatLabel(format);
  failure.info.placement = placement;
  if (showing_ || it == units_.end() || it->second.format != format ||
      it->second.state != UnitState::Ready) {
    failure.errorCode = kNotReady;
    failure.errorMessage = "Ad not ready";
    Emit(format, AdEvent::DisplayFailed, failure);
    return;
  }
  Unit& unit = it->second;
  if (Chance(config_.displayFailRate)) {
    unit.state = UnitState::Idle;
    failure.errorCode = kDisplayFailed;
    failure.errorMessage = "Display failed";
    Emit(format, AdEvent::DisplayFailed, failure);
    return;
  }
  unit.state = UnitState::Showing;
  FullScreenAd ad;
  ad.adUnitId = adUnitId;
  ad.format = format;
  ad.placement = placement;
  ad.info = MakeInfo(adUnitId, format, placement);
  ad.duration = config_.adDuration;
  ad.sendsHidden = !Chance(config_.neverHiddenRate);
  showing_ = ad;
  // The impression is paid when it is displayed: on the next tick, like every SDK event.
  pendingImpression_ = true;
}

void AdMediationSim::Click() {
  if (!showing_)
    return;
  showing_->clickedOnce = true;
  // Copied, since a handler may close the ad and so reset showing_ while the event is still going
  // out.
  AdEventArgs args{showing_->adUnitId, showing_->info};
  Emit(showing_->format, AdEvent::Clicked, args);
}

void AdMediationSim::ClickBanner() {
  if (!BannerVisible())
    return;
  const AdEventArgs args = BannerArgs();
  Emit(AdFormat::Banner, AdEvent::Clicked, args);
}

bool AdMediationSim::RefreshBanner() {
  Unit* unit = units_.count(bannerUnit_) ? &units_[bannerUnit_] : nullptr;
  if (!unit)
    return false;
  // No fill, and so no impression, without a connection.
  if (online_ && !online_())
    return false;
  unit->state = UnitState::Ready;
  const AdEventArgs& args = BannerArgs();  // kept storage: refreshes come round while idling
  Emit(AdFormat::Banner, AdEvent::Loaded, args);
  // Asked after the Loaded handlers have run, as they may show or hide the banner. A hidden one
  // loads without being paid.
  if (BannerVisible())
    Emit(AdFormat::Banner, AdEvent::RevenuePaid, args);
  return true;
}

void AdMediationSim::Close() {
  if (!showing_)
    return;
  // Copied and cleared before any event, so that a handler can load the next ad at once and a
  // nested Close finds nothing to close. An impression not yet sent is dropped with the ad.
  const FullScreenAd ad = *showing_;
  showing_.reset();
  pendingImpression_ = false;
  if (auto it = units_.find(ad.adUnitId); it != units_.end())
    it->second.state = UnitState::Idle;
  const AdEventArgs args{ad.adUnitId, ad.info};
  const bool rewarded = ad.format == AdFormat::Rewarded;
  if (rewarded && !config_.rewardAfterHidden)
    Emit(ad.format, AdEvent::RewardReceived, args);
  if (ad.sendsHidden)
    Emit(ad.format, AdEvent::Hidden, args);
  if (rewarded && config_.rewardAfterHidden)
    Emit(ad.format, AdEvent::RewardReceived, args);
}

// Initialisation comes first, so a load ending in the same tick already counts as initialised.
// With a latency of 1.0 and ticks of 0.25, a load settles on the fourth.
void AdMediationSim::Tick(float dt) {
  if (initializing_) {
    initRemaining_ -= dt;
    if (initRemaining_ <= 0.f) {
      initializing_ = false;
      initialized_ = true;
    }
  }
  // Loads in progress; a copy of the ids, since handlers may start new loads.
  std::vector<std::string> finished;
  for (auto& [id, unit] : units_) {
    if (unit.format == AdFormat::Banner || unit.state != UnitState::Loading)
      continue;
    unit.loadRemaining -= dt;
    if (unit.loadRemaining <= 0.f)
      finished.push_back(id);
  }
  for (const std::string& id : finished) {
    Unit& unit = units_[id];
    bool fail = !initialized_ || Chance(config_.loadFailRate);
    if (forcedFailures_ > 0) {
      // A finished load uses one up, even one that had failed anyway.
      --forcedFailures_;
      fail = true;
    }
    AdEventArgs args;
    args.adUnitId = id;
    if (fail) {
      unit.state = UnitState::Failed;
      ++unit.failures;
      args.errorCode = kNoFill;
      args.errorMessage = "No Fill";
      Emit(unit.format, AdEvent::LoadFailed, args);
    } else {
      unit.state = UnitState::Ready;
      args.info = MakeInfo(id, unit.format, "");
      Emit(unit.format, AdEvent::Loaded, args);
    }
  }
  // Banner.
  if (bannerLoadRemaining_ >= 0.f && initialized_) {
    bannerLoadRemaining_ -= dt;
    // Below 0, not at it: a latency of 0.5 with ticks of 0.25 reaches 0 on the second tick and
    // fills on the third.
    if (bannerLoadRemaining_ < 0.f) {
      bannerRefreshTimer_ = kBannerRefreshSeconds;
      if (!RefreshBanner())
        bannerLoadRemaining_ = config_.bannerLoadLatency;  // no fill yet: try again
    }
  }
  if (BannerVisible()) {
    bannerRefreshTimer_ -= dt;
    if (bannerRefreshTimer_ <= 0.f) {
      bannerRefreshTimer_ = kBannerRefreshSeconds;
      RefreshBanner();
    }
  }
  // The full-screen ad.
  if (showing_ && pendingImpression_) {
    pendingImpression_ = false;
    const AdEventArgs args{showing_->adUnitId, showing_->info};
    Emit(showing_->format, AdEvent::RevenuePaid, args);
  }
  if (showing_) {
    const float before = showing_->elapsed;
    showing_->elapsed += dt;
    if (headless_) {
      const float half = showing_->duration * 0.5f;
      // Crossing the half mark happens in one tick, so the click is drawn once: with a duration of
      // 3 and ticks of 1, elapsed goes from 1 to 2 past 1.5. A duration of 0 has no crossing and
      // closes on its first tick.
      if (before < half && showing_->elapsed >= half && Chance(config_.clickRate))
        Click();
      // Tested again, as a click handler may have closed the ad.
      if (showing_ && showing_->elapsed >= showing_->duration)
        Close();
    }
  }
  UpdateView();
}

}  // namespace sdk

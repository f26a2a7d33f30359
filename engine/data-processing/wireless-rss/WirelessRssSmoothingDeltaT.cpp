#include "engine/data-processing/wireless-rss/WirelessRssSmoothingDeltaT.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>
#include <utility>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/wireless-rss/IRssSmoothListener.h"
#include "engine/data-processing/wireless-rss/RssAveraging.h"
#include "engine/data-sources/signals/wireless-rss/models/BleData.h"
#include "engine/utils/data-types/ValTime.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kAddRssTaskTag[] = "52";
constexpr char kSmoothTaskTag[] = "111";
constexpr char kResetTaskTag[] = "5421";

std::string logTagOf(Common::RssType type) {
    return std::string(WirelessRssSmoothingDeltaT::kLogTag) + (type == Common::RSS_WIFI ? "WIFI:" : "BLE:");
}

// Appends `value` with three significant digits. The output line of a pass lists every transmitter, so
// this avoids a printf call per number.
void appendNumber(std::string& text, float value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value, std::chars_format::general, 3);
    text.append(digits, result.ptr);
}

void appendNumber(std::string& text, int32_t value) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    text.append(digits, result.ptr);
}

}  // namespace

WirelessRssSmoothingDeltaT::WirelessRssSmoothingDeltaT(Common::RssType type, IRssSmoothListener* listener,
                                                       std::optional<int32_t> updateInterval_ms,
                                                       std::optional<int32_t> timeWindow_ms)
    : IWirelessRssSmoothing(type, listener, updateInterval_ms, timeWindow_ms),
      logTag_(logTagOf(type)),
      executor_(logTag_),
      useLinearAvg_(type == Common::RSS_WIFI ? AlgorithmParams::use_wifi_linear_avg.load()
                                             : AlgorithmParams::use_ble_linear_avg.load()) {
    if (rssType_ == Common::RSS_BLE) startTimer();
}

WirelessRssSmoothingDeltaT::~WirelessRssSmoothingDeltaT() {
    executor_.stopAndEmptyQueue(false);
    timer_.stop();
}

void WirelessRssSmoothingDeltaT::addRssData(const std::vector<std::shared_ptr<RssData>>& rss,
                                            double timestamp) {
    executor_.enqueueWork(
        kAddRssTaskTag, [this, rss, timestamp] { addRssDataTask(rss, timestamp); },
        SerialExecutionQueue::CRITICAL);
}

void WirelessRssSmoothingDeltaT::processSmoothRss() {
    executor_.enqueueWork(
        kSmoothTaskTag, [this] { smoothRss(); }, SerialExecutionQueue::CRITICAL);
}

void WirelessRssSmoothingDeltaT::resetState() {
    executor_.enqueueWork(
        kResetTaskTag,
        [this] {
            debugLog.v("%s resetState", getLogTag().c_str());
            averages_.clear();
        },
        SerialExecutionQueue::CRITICAL);
}

void WirelessRssSmoothingDeltaT::restartSmoothing() {
    // On the queue, so that a timer started by a task that read the previous interval is corrected after
    // that task rather than before it.
    executor_.enqueueWork(
        "restartSmoothing",
        [this] {
            const int32_t interval_ms = updateInterval_ms_.load();
            debugLog.v("%s restartSmoothing. UpdateInterval_ms: %d", getLogTag().c_str(), interval_ms);
            timer_.changeInterval(interval_ms);
        },
        SerialExecutionQueue::CRITICAL);
}

void WirelessRssSmoothingDeltaT::startTimer() {
    timer_.start(
        updateInterval_ms_.load(), [this] { processSmoothRss(); }, false);
}

void WirelessRssSmoothingDeltaT::addRssDataTask(const std::vector<std::shared_ptr<RssData>>& rss,
                                                double timestamp) {
    ++newEventCount_;
    debugLog.v("%s addRssData. Size: %d", getLogTag().c_str(), static_cast<int32_t>(rss.size()));
    updateMovingAverages(rss, timestamp);
    if (rssType_ != Common::RSS_WIFI) return;

    // Every scan goes out at once, holding the transmitters it heard at their window means.
    const double now = TimeHelper::unixTime_ms();
    const SmoothedList scan = collectScanList(rss, now);
    newEventCount_ = 0;
    lastSmoothingTime_ms_ = now;
    if (scan.readings.empty()) return;
    if (!(timestamp - lastNotifiedTimestamp_ > 1e-5)) {
        debugLog.v("%s addRssData -> Skip (a scan no later than the last one handed out)",
                   getLogTag().c_str());
        return;
    }
    debugLog.v("%s addRssData -> the scan's %d transmitters, TimeWindow_s: %.1f, NumEventsInAvg: %d",
               getLogTag().c_str(), static_cast<int32_t>(scan.readings.size()), timeWindow_ms_ / 1000.0,
               static_cast<int32_t>(scan.largestCount));
    debugLog.v("%s", describe(scan.readings).c_str());
    notifyObservers(scan.readings, timestamp);
}

void WirelessRssSmoothingDeltaT::updateMovingAverages(const std::vector<std::shared_ptr<RssData>>& rss,
                                                      double timestamp) {
    for (const std::shared_ptr<RssData>& reading : rss) {
        if (reading == nullptr || reading->getBssid().empty()) continue;
        auto [entry, inserted] = averages_.try_emplace(reading, nullptr);
        if (inserted) {
            entry->second = std::make_shared<RssAveraging>(
                reading->getRssType(), reading->getBssid(), reading->getSsid(), useLinearAvg_,
                RssAveraging::CONFIGURED_WINDOW, static_cast<float>(timeWindow_ms_));
        }
        entry->second->addValTime(ValTime(reading->getRssMean(), timestamp), false);
    }
}

void WirelessRssSmoothingDeltaT::smoothRss() {
    const double now = TimeHelper::unixTime_ms();
    const SmoothedList pass = collectSmoothedList(now);
    if (pass.readings.empty()) return;

    const bool isNew = pass.timestamp - lastNotifiedTimestamp_ > 1e-5;
    debugLog.v(
        "%s processSmoothRss (%s) -> TimeWindow_s: %.1f, UpdateInterval_s: %.1f, NumNewEvents: %d, "
        "NumEventsInAvg: %d, dT_LastSmooth_s: %.1f",
        getLogTag().c_str(), isNew ? "Process" : "Skip (same data as prev broadcast)",
        pass.largestBufferTime_ms / 1000.0, updateInterval_ms_.load() / 1000.0, newEventCount_,
        static_cast<int32_t>(pass.largestCount), (now - lastSmoothingTime_ms_) / 1000.0);
    debugLog.v("%s", describe(pass.readings).c_str());
    if (listener_ != nullptr && isNew) notifyObservers(pass.readings, pass.timestamp);
    newEventCount_ = 0;
    lastSmoothingTime_ms_ = now;
}

WirelessRssSmoothingDeltaT::SmoothedList WirelessRssSmoothingDeltaT::collectSmoothedList(double now_ms) {
    SmoothedList pass;
    pass.readings.reserve(averages_.size());
    // The readings' timestamps are averaged as they come: their sum in double, divided by their count.
    double timestampSum = 0.0;
    for (auto it = averages_.begin(); it != averages_.end();) {
        const std::shared_ptr<RssData>& key = it->first;
        RssAveraging* averaging = it->second.get();
        if (key == nullptr || averaging == nullptr) {
            ++it;
            continue;
        }
        averaging->removeOldVals(now_ms);
        pass.largestCount = std::max(pass.largestCount, averaging->size());
        pass.largestBufferTime_ms =
            std::max(pass.largestBufferTime_ms, averaging->getCurMaxBufferTime_ms(false));
        if (averaging->size() == 0) {
            it = averages_.erase(it);
            continue;
        }
        if (const std::shared_ptr<TimeMeanVar> stats = averaging->getCurTimeMeanVar()) {
            pass.readings.push_back(RssData::from(*key, stats->getMean(), stats->getVariance(),
                                                  static_cast<int32_t>(averaging->size())));
            timestampSum += stats->getTimestamp();
        }
        ++it;
    }
    if (!pass.readings.empty()) pass.timestamp = timestampSum / static_cast<double>(pass.readings.size());
    return pass;
}

WirelessRssSmoothingDeltaT::SmoothedList WirelessRssSmoothingDeltaT::collectScanList(
    const std::vector<std::shared_ptr<RssData>>& rss, double now_ms) {
    SmoothedList scan;
    // The map's housekeeping first: every transmitter's window trimmed, the emptied ones forgotten.
    for (auto it = averages_.begin(); it != averages_.end();) {
        if (it->second != nullptr) it->second->removeOldVals(now_ms);
        if (it->first != nullptr && it->second != nullptr && it->second->size() == 0) {
            it = averages_.erase(it);
        } else {
            ++it;
        }
    }
    scan.readings.reserve(rss.size());
    // A transmitter that the scan lists twice goes out once.
    std::unordered_set<const RssAveraging*> listed;
    listed.reserve(rss.size());
    for (const std::shared_ptr<RssData>& reading : rss) {
        if (reading == nullptr || reading->getBssid().empty()) continue;
        const auto entry = averages_.find(reading);
        if (entry == averages_.end() || entry->second == nullptr) continue;
        RssAveraging& averaging = *entry->second;
        if (averaging.size() == 0 || !listed.insert(&averaging).second) continue;
        const std::shared_ptr<TimeMeanVar> stats = averaging.getCurTimeMeanVar();
        if (stats == nullptr) continue;
        scan.readings.push_back(RssData::from(*entry->first, stats->getMean(), stats->getVariance(),
                                              static_cast<int32_t>(averaging.size())));
        scan.largestCount = std::max(scan.largestCount, averaging.size());
    }
    return scan;
}

void WirelessRssSmoothingDeltaT::notifyObservers(const std::vector<std::shared_ptr<RssData>>& rss,
                                                 double timestamp) {
    if (listener_ == nullptr) return;
    lastNotifiedTimestamp_ = timestamp;
    listener_->onRssSmooth(rssType_, rss, timestamp);
}

std::string WirelessRssSmoothingDeltaT::describe(const std::vector<std::shared_ptr<RssData>>& rss) const {
    std::string text = logTag_;
    text.append(" SmoothRss: ");
    text.reserve(text.size() + rss.size() * 48);
    for (const std::shared_ptr<RssData>& reading : rss) {
        text.push_back('[');
        if (rssType_ == Common::RSS_BLE) {
            const auto* ble = dynamic_cast<const BleData*>(reading.get());
            text.push_back('{');
            appendNumber(text, ble != nullptr ? ble->getMajor() : -1);
            text.append(", ");
            appendNumber(text, ble != nullptr ? ble->getMinor() : -1);
            text.append("} -> ");
        } else {
            text.append(reading->getBssid()).append(" -> ");
        }
        appendNumber(text, reading->getNumPts());
        text.append(", ");
        appendNumber(text, reading->getRssMean());
        text.append(", ");
        appendNumber(text, reading->getRssVariance());
        text.push_back(']');
    }
    return text;
}

}  // namespace VelnoraCpp

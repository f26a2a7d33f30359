#pragma once

// Test doubles of the SDK layer's entries for the events that the bridge's adapters hand up: the blue
// dot (RecordingPositioningApi), the headings (RecordingHeadingApi), the analytics uploader
// (RecordingAnalyticsUploader) and the single events (RecordingEventsApi, with the engine's side of a
// content reply, RecordingMarketingReply). Each writes one line per call to
// a CallLog, so that a test can assert on what arrived in which order, and keeps the values handed up.
// Header-only and thread-safe: the adapters call them from their queues while the test reads them.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "bridge/data/VLPosition.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiAnalytics.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiEvents.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiHeading.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiPositioning.h"
#include "engine/swig-bridge/MarketingDataCallback.h"
#include "platform/DispatchQueue.h"
#include "tests/support/CallRecording.h"

namespace VelnoraCpp::TestSupport {

// Logs "onPositionChange", "onPostLiveLocation", "onPositionAnimation(<begins>)" and
// "setPositionVisibility(<visible>)"; keeps every position handed up, in arrival order.
class RecordingPositioningApi : public Velnora::BridgeVelnoraCoreSyncApiPositioning {
  public:
    explicit RecordingPositioningApi(CallLog& log) : log_(log) {}
    void onPositionChange(std::shared_ptr<Velnora::VLPosition> position) override {
        log_.add("onPositionChange");
        positions.add(std::move(position));
    }
    void onPostLiveLocation(std::shared_ptr<Velnora::VLPosition> position) override {
        log_.add("onPostLiveLocation");
        liveLocations.add(std::move(position));
    }
    void onPositionAnimation(std::shared_ptr<Velnora::VLPosition> position, bool animationBegins) override {
        log_.add(std::string("onPositionAnimation(") + (animationBegins ? "true" : "false") + ")");
        positions.add(std::move(position));
    }
    void setPositionVisibility(bool visible) override {
        log_.add(std::string("setPositionVisibility(") + (visible ? "true" : "false") + ")");
    }

    Recorded<std::shared_ptr<Velnora::VLPosition>> positions;
    Recorded<std::shared_ptr<Velnora::VLPosition>> liveLocations;

  private:
    CallLog& log_;
};

// Logs "<entry>(<value>)" with the value printed by std::to_string (the confidence as its number), and
// keeps the heading values in arrival order.
class RecordingHeadingApi : public Velnora::BridgeVelnoraCoreSyncApiHeading {
  public:
    explicit RecordingHeadingApi(CallLog& log) : log_(log) {}
    void onPhoneHeadingChanged(double headingRad) override { add("onPhoneHeadingChanged", headingRad); }
    void onUserHeadingChanged(double headingRad) override { add("onUserHeadingChanged", headingRad); }
    void onFusedUserHeadingChanged(double headingRad) override {
        add("onFusedUserHeadingChanged", headingRad);
    }
    void onPhoneHeadingAccuracyChanged(Velnora::VLConfidence accuracy) override {
        log_.add("onPhoneHeadingAccuracyChanged(" + std::to_string(static_cast<int64_t>(accuracy)) + ")");
    }

    Recorded<double> headings;

  private:
    void add(const char* entry, double headingRad) {
        log_.add(std::string(entry) + "(" + std::to_string(headingRad) + ")");
        headings.add(headingRad);
    }

    CallLog& log_;
};

// Logs "saveAnalyticsData(<bytes as text>, <property>, <type>)", with " off the main queue" appended
// when called anywhere else.
class RecordingAnalyticsUploader : public Velnora::BridgeVelnoraCoreSyncApiAnalytics {
  public:
    explicit RecordingAnalyticsUploader(CallLog& log) : log_(log) {}
    void saveAnalyticsData(Velnora::VLData data, int32_t propertyId, int64_t type) override {
        const std::string bytes = data ? std::string(data->begin(), data->end()) : "<null>";
        log_.add("saveAnalyticsData(" + bytes + ", " + std::to_string(propertyId) + ", " +
                 std::to_string(type) + ")" +
                 (Velnora::DispatchQueue::isMainThread() ? "" : " off the main queue"));
    }

  private:
    CallLog& log_;
};

// Logs each entry with its arguments: sets sorted as "{1,2}", arrays in order as "[3,4]", zones as
// "p:b:f". The one-argument content request logs "onVelnoraMarketingEvent(<property>)" and answers the
// content set with `setContent`, or nothing.
class RecordingEventsApi : public Velnora::BridgeVelnoraCoreSyncApiEvents {
  public:
    explicit RecordingEventsApi(CallLog& log) : log_(log) {}
    void setContent(int32_t propertyId, std::string json) {
        MutexLock lock(mutex_);
        content_[propertyId] = std::move(json);
    }

    void onValidBlueDotStateChange(Velnora::EnumValidBlueDotError error) override {
        log_.add("onValidBlueDotStateChange(" + std::to_string(static_cast<int64_t>(error)) + ")");
    }
    void addNearbyProperties(std::unordered_set<int32_t> propertyIds) override {
        log_.add("addNearbyProperties(" + sorted(propertyIds) + ")");
    }
    void removeNearbyProperties(std::unordered_set<int32_t> propertyIds) override {
        log_.add("removeNearbyProperties(" + sorted(propertyIds) + ")");
    }
    void requestZoneChangeConfirmation(std::shared_ptr<Velnora::VLZone> prevZone,
                                       std::shared_ptr<Velnora::VLZone> newZone) override {
        log_.add("requestZoneChangeConfirmation(" + zone(*prevZone) + ", " + zone(*newZone) + ")");
    }
    void requestSelectNearbyEntityList(std::vector<int32_t> ids) override {
        log_.add("requestSelectNearbyEntityList(" + list(ids, "[", "]") + ")");
    }
    void onVelnoraGeofenceEvent(int32_t propertyId, std::string geofenceId) override {
        log_.add("onVelnoraGeofenceEvent(" + std::to_string(propertyId) + ", " + geofenceId + ")");
    }
    void onVelnoraMarketingEvent(int32_t propertyId, std::string triggerId, std::string campaignId) override {
        log_.add("onVelnoraMarketingEvent(" + std::to_string(propertyId) + ", " + triggerId + ", " +
                 campaignId + ")");
    }
    std::optional<std::string> onVelnoraMarketingEvent(int32_t propertyId) override {
        log_.add("onVelnoraMarketingEvent(" + std::to_string(propertyId) + ")");
        MutexLock lock(mutex_);
        const auto it = content_.find(propertyId);
        if (it == content_.end()) return std::nullopt;
        return it->second;
    }
    void onVelnoraAlertEvent(int32_t propertyId, std::string triggerId, std::string alertId) override {
        log_.add("onVelnoraAlertEvent(" + std::to_string(propertyId) + ", " + triggerId + ", " + alertId +
                 ")");
    }

  private:
    static std::string list(const std::vector<int32_t>& ids, const char* open, const char* close) {
        std::string text = open;
        for (size_t i = 0; i < ids.size(); ++i) text += (i > 0 ? "," : "") + std::to_string(ids[i]);
        return text + close;
    }
    static std::string sorted(const std::unordered_set<int32_t>& ids) {
        std::vector<int32_t> values(ids.begin(), ids.end());
        std::sort(values.begin(), values.end());
        return list(values, "{", "}");
    }
    static std::string zone(const Velnora::VLZone& z) {
        return std::to_string(z.propertyId()) + ":" + std::to_string(z.buildingId()) + ":" +
               std::to_string(z.floorId());
    }

    CallLog& log_;
    Mutex mutex_;
    std::map<int32_t, std::string> content_ VL_GUARDED_BY(mutex_);
};

// The engine's receiver of a content answer: logs "onMarketingDataReady(<property>, <success>, <json>)".
class RecordingMarketingReply : public MarketingDataCallback {
  public:
    explicit RecordingMarketingReply(CallLog& log) : log_(log) {}
    void onMarketingDataReady(int32_t propertyId, bool success, const std::string& contentJson) override {
        log_.add("onMarketingDataReady(" + std::to_string(propertyId) + ", " + (success ? "true" : "false") +
                 ", " + contentJson + ")");
    }

  private:
    CallLog& log_;
};

}  // namespace VelnoraCpp::TestSupport

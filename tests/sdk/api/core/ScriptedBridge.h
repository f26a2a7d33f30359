/*
 * Replaces the engine behind the orchestrator with log lines and with answers that are either set
 * by the test or fixed. Estimate and nearby-entity calls write their line first, then pass the
 * turnstile, and read their answer only after it, so a held call already shows in the log. The
 * turnstile has its own lock, and the bridge's mutex is not held during a wait or a log write, so
 * other calls go on while some are held. Close the turnstile before making the requests that are
 * to be held.
 */
#pragma once

// A host bridge for the orchestrator's tests: put in the place of VLVelnoraLib's shared instance, it
// writes one line per call made on it into a CallLog, answers with scripted values, and lets the estimate
// and nearby-entity calls wait at a Turnstile, so that a test can count how many are inside at once.

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "platform/AtomicSharedPtr.h"
#include "tests/support/CallRecording.h"
#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp::TestSupport {

// Holds the calls that pass it while it is closed, and counts them per kind. Every wait ends after
// kLongWait at the latest, so a lost release fails a test instead of hanging it.
class Turnstile {
  public:
    // Counts the caller in under `kind`; while closed, waits for a release (or for the turnstile to open).
    void pass(const std::string& kind) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Counted before the wait, so waitEntered sees a call that is still held.
        ++entered_[kind];
        // With the turnstile closed, three callers give inside 3 and peak 3; after one releaseOne,
        // inside falls to 2 and peak stays 3.
        peak_[kind] = std::max(peak_[kind], ++inside_[kind]);
        changed_.notify_all();
        // Returns at once when open. Otherwise the lock is given up during the wait, so more
        // callers can enter and be counted. All waiters wake on a release, but the condition is
        // checked again under the lock, so one permit frees one call.
        changed_.wait_for(lock, kLongWait, [this] { return open_ || permits_ > 0; });
        // An open turnstile uses up no permits, and a call whose wait timed out finds none to
        // take.
        if (!open_ && permits_ > 0) --permits_;
        --inside_[kind];
        changed_.notify_all();
    }
    // Affects only calls that have not yet passed the wait. No waiter is notified, because closing
    // cannot fulfil a condition anyone waits for. Permits not yet used stay valid.
    void close() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = false;
    }
    // Frees every held call and lets later ones straight through until close(). The fixture's
    // TearDown calls this before waiting for its workers, which could otherwise sit in pass()
    // until the time limit.
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Lets one held call through.
    void releaseOne() {
        // A permit belongs to no kind: with estimates and nearby calls both held, either may take
        // it. Given while nothing is held, it is kept for a later call that meets a closed
        // turnstile.
        std::lock_guard<std::mutex> lock(mutex_);
        ++permits_;
        changed_.notify_all();
    }
    // Waits until `count` calls of `kind` have entered in all (false after kLongWait).
    bool waitEntered(const std::string& kind, int count) {
        // Compares the running total, not the calls inside now: calls that have already left still
        // count.
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kLongWait, [&] { return entered_[kind] >= count; });
    }
    int entered(const std::string& kind) {
        std::lock_guard<std::mutex> lock(mutex_);
        // A kind not seen yet is added to the map with 0, which is why these readers are not
        // const.
        return entered_[kind];
    }
    int inside(const std::string& kind) {
        std::lock_guard<std::mutex> lock(mutex_);
        return inside_[kind];
    }
    // The most calls of this kind inside at one moment, the figure to compare with a limit on
    // parallel work. It is never lowered.
    int peak(const std::string& kind) {
        std::lock_guard<std::mutex> lock(mutex_);
        return peak_[kind];
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    // Starts open, so tests that hold nothing need not touch the turnstile.
    bool open_ = true;
    int permits_ = 0;
    std::map<std::string, int> entered_;
    std::map<std::string, int> inside_;
    std::map<std::string, int> peak_;
};

// Calls may arrive from several workers at once, so the answers a test can set are either atomic
// or guarded by mutex_.
class ScriptedBridge : public Velnora::VLVelnoraLib {
  public:
    // The kinds under which calls are counted at the turnstile; pass these to waitEntered, inside
    // and peak.
    static constexpr char kEstimate[] = "estimate";
    static constexpr char kNearby[] = "nearby";

    // Public because the host callbacks of a test write into it too.
    CallLog log;
    Turnstile turnstile;

    // Scripted answers (set them before the calls that read them).
    void answerEstimate(std::shared_ptr<Velnora::VLRouteDistanceTime> estimate) {
        estimate_.store(std::move(estimate));
    }
    void answerNearby(std::vector<int32_t> ids,
                      std::vector<std::shared_ptr<Velnora::EntityZoneDistance>> distances) {
        std::lock_guard<std::mutex> lock(mutex_);
        nearbyIds_ = std::move(ids);
        nearbyDistances_ = std::move(distances);
    }
    // One result shared by the add and remove geofence operations, single and bulk; true until
    // set.
    void answerGeofence(bool result) { geofenceResult_ = result; }
    void answerZone(std::shared_ptr<Velnora::VLZone> zone) { zone_.store(std::move(zone)); }
    // The request objects requestRoute was called with, in order.
    std::vector<const Velnora::VLRouteRequest*> routeRequests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return routeRequests_;
    }

    int64_t getSdkMode() override {
        add("getSdkMode");
        return 4;
    }
    void enableBackgroundIndicator(bool flag) override { add(flag ? "indicator on" : "indicator off"); }
    std::shared_ptr<Velnora::VLGPSLoc> getGpsLocation() override {
        add("getGpsLocation");
        return nullptr;
    }
    std::shared_ptr<Velnora::VLZone> findPropertyAndBuilding(const Velnora::VLMercator& point) override {
        add("findPropertyAndBuilding " + xy(point.x(), point.y()));
        return zone_.load();
    }

    void requestRoute(const Velnora::VLRouteRequest& request) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Keeps the address only, without ownership: good for checking which object arrived,
            // but the test must keep the request alive to read through it. Stored before the line
            // is written, so whoever sees "requestRoute" in the log finds the pointer too.
            routeRequests_.push_back(&request);
        }
        add("requestRoute");
    }
    void startNavigation() override { add("startNavigation"); }
    void stopNavigation() override { add("stopNavigation"); }

    using Velnora::VLVelnoraLib::requestDistanceTimeEstimate_routeOptions;
    std::shared_ptr<Velnora::VLRouteDistanceTime> requestDistanceTimeEstimate_routeOptions(
        const Velnora::Searchable& waypoint, const Velnora::VLRouteOptions&) override {
        return estimate("to searchable " + std::to_string(waypoint.identifier()));
    }
    std::shared_ptr<Velnora::VLRouteDistanceTime> requestDistanceTimeEstimateToEntityZone_routeOptions(
        const Velnora::VLEntityZone& zone, const Velnora::VLRouteOptions&) override {
        return estimate("to entity " + std::to_string(zone.entityId()));
    }
    std::shared_ptr<Velnora::VLRouteDistanceTime> requestDistanceTimeEstimateToMercatorZone_routeOptions(
        const Velnora::VLMercatorZone& zone, const Velnora::VLRouteOptions&) override {
        return estimate("to point " + xy(zone.x(), zone.y()));
    }
    std::shared_ptr<Velnora::VLRouteDistanceTime> requestDistanceTimeEstimate_destination_routeOptions(
        const Velnora::VLEntityZone& start, const Velnora::VLEntityZone& destination,
        const Velnora::VLRouteOptions&) override {
        return estimate("between entities " + std::to_string(start.entityId()) + " " +
                        std::to_string(destination.entityId()));
    }
    std::shared_ptr<Velnora::VLRouteDistanceTime>
    requestDistanceTimeEstimateBetweenMercatorZones_destination_routeOptions(
        const Velnora::VLMercatorZone& start, const Velnora::VLMercatorZone& destination,
        const Velnora::VLRouteOptions&) override {
        return estimate("between points " + xy(start.x(), start.y()) + " " +
                        xy(destination.x(), destination.y()));
    }
    void enableSnapBlueDotToRoute(bool flag) override { add(flag ? "snap on" : "snap off"); }
    bool isSnapBlueDotToRouteEnabled() override {
        add("isSnapBlueDotToRouteEnabled");
        return true;
    }

    void onSelectedCurrentLocation(const Velnora::VLMercatorZone& zone) override {
        add("selected location " + xy(zone.x(), zone.y()));
    }
    void onSelectedCurrentLocationByAR(const Velnora::VLMercatorZone& zone) override {
        add("selected location by AR " + xy(zone.x(), zone.y()));
    }
    void setSelectedFloorEvent(int64_t floorId) override { add("selected floor " + std::to_string(floorId)); }
    void setSelectedNearbyEntity_buildingId_floorId_entity(int64_t propertyId, int64_t buildingId,
                                                           int64_t floorId, int64_t entityId) override {
        add("selected entity " + ids({propertyId, buildingId, floorId, entityId}));
    }
    void setZoneChangeConfirmation_expired(const Velnora::VLZone& zone, bool expired) override {
        add("zone confirmation " + ids({zone.propertyId(), zone.buildingId(), zone.floorId()}) +
            (expired ? " expired" : " confirmed"));
    }
    std::vector<int32_t> getSelectNearbyEntityList(int32_t buildingId) override {
        nearby("nearby list " + std::to_string(buildingId));
        // Locked only after the turnstile; held during the wait, it would block the other calls
        // that need mutex_.
        std::lock_guard<std::mutex> lock(mutex_);
        return nearbyIds_;
    }
    std::vector<std::shared_ptr<Velnora::EntityZoneDistance>> getSelectNearbyEntityZoneDistances(
        int32_t buildingId) override {
        nearby("nearby distances " + std::to_string(buildingId));
        std::lock_guard<std::mutex> lock(mutex_);
        return nearbyDistances_;
    }
    double getDistance_pos2(const Velnora::VLMercator& a, const Velnora::VLMercator& b) override {
        add("distance map " + xy(a.x(), a.y()) + " " + xy(b.x(), b.y()));
        // Differs from the 250.0 of getDistance_loc2, so the result alone tells which of the two
        // operations answered.
        return 12.5;
    }
    double getDistance_loc2(const Velnora::VLLatLng& a, const Velnora::VLLatLng& b) override {
        add("distance geo " + xy(a.lat(), a.lng()) + " " + xy(b.lat(), b.lng()));
        return 250.0;
    }

    void addAlert(const std::string& alertJson) override { add("addAlert " + alertJson); }
    void deleteAlert_alertId(int32_t propertyId, const std::string& alertId) override {
        add("deleteAlert " + std::to_string(propertyId) + " " + alertId);
    }
    void deleteAlerts(int32_t propertyId) override { add("deleteAlerts " + std::to_string(propertyId)); }
    bool addGeofenceTrigger_geofenceTriggerBuilder(
        int32_t propertyId, const Velnora::CppGeofenceTriggerBuilder& builder) override {
        add("addGeofenceTrigger " + std::to_string(propertyId) + " " + builder.getGeofenceId());
        return geofenceResult_;
    }
    bool addGeofenceTriggers_geofenceTriggerBuilders(
        int32_t propertyId,
        const std::vector<std::shared_ptr<Velnora::CppGeofenceTriggerBuilder>>& builders) override {
        std::string line = "addGeofenceTriggers " + std::to_string(propertyId) + " [";
        // Null entries are written out, not skipped: property 3 with a builder "g1" and a null
        // gives "addGeofenceTriggers 3 [g1;null;]".
        for (const auto& builder : builders) line += (builder ? builder->getGeofenceId() : "null") + ";";
        add(line + "]");
        return geofenceResult_;
    }
    bool removeGeofenceTrigger_geofenceId(int32_t propertyId, const std::string& geofenceId) override {
        add("removeGeofenceTrigger " + std::to_string(propertyId) + " " + geofenceId);
        return geofenceResult_;
    }
    bool removeAllGeofenceTriggers(int32_t propertyId) override {
        add("removeAllGeofenceTriggers " + std::to_string(propertyId));
        return geofenceResult_;
    }

    // Start-up: one line "setup <language> <mode> <id> <package bytes or -> <path size or -> <speed>",
    // with the package's bytes kept for setupPackage().
    void setup_operationMode_dataCaptureID_DataCaptureByteArray_mercatorZoneUserPath_SimulatorspeedModifier(
        int64_t languageType, int64_t operationMode, int32_t dataCaptureID, const Velnora::VLData& bytes,
        const std::optional<std::vector<std::shared_ptr<Velnora::VLMercatorZone>>>& path,
        float speed) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            setupPackage_ = bytes;
        }
        // Runs with mutex_ released and the package already stored, so the hook may call
        // setupPackage(). Lines the hook logs come before the "setup" line.
        if (onSetup) onSetup();
        // "-" means absent, while an empty package or path gives 0. The speed has six decimals:
        // 1.5 is written as "1.500000".
        add("setup " + std::to_string(languageType) + " " + std::to_string(operationMode) + " " +
            std::to_string(dataCaptureID) + " " + (bytes ? std::to_string(bytes->size()) : "-") + " " +
            (path ? std::to_string(path->size()) : "-") + " " + std::to_string(speed));
    }
    void startLocationServices() override { add("startLocationServices"); }
    void setAnalyticsSessionInfo(const Velnora::VLAnalyticsSessionInfo& info) override {
        add("analytics session [" + info.appName.value_or("-") + "] [" + info.appVersion.value_or("-") +
            "] [" + info.modelName.value_or("-") + "]");
    }
    // Writes no log line, so a test cannot see this call in the log.
    std::shared_ptr<Velnora::VLPosition> getEncryptedPosition() override { return encrypted_.load(); }
    // The package bytes of the last set-up.
    Velnora::VLData setupPackage() {
        std::lock_guard<std::mutex> lock(mutex_);
        return setupPackage_;
    }
    // What getEncryptedPosition answers.
    void answerEncryptedPosition(std::shared_ptr<Velnora::VLPosition> position) {
        encrypted_.store(std::move(position));
    }
    // Runs inside every set-up call, before its line is written (set it before the set-up).
    std::function<void()> onSetup;

  private:
    void add(std::string line) { log.add(std::move(line)); }
    std::shared_ptr<Velnora::VLRouteDistanceTime> estimate(std::string line) {
        add("estimate " + line);
        turnstile.pass(kEstimate);
        // Read after the turnstile, so a held call returns the estimate set at the time it is let
        // go.
        return estimate_.load();
    }
    void nearby(std::string line) {
        add(std::move(line));
        turnstile.pass(kNearby);
    }
    // Cuts off the fraction toward zero to keep lines short: 4.9 and 5.2 give "4,5". Points that
    // differ only in the fraction look the same in the log.
    static std::string xy(double x, double y) {
        return std::to_string(int64_t(x)) + "," + std::to_string(int64_t(y));
    }
    // Joins with slashes and none at the ends: {3, 30, 300, 8} gives "3/30/300/8", and an empty
    // list gives empty text.
    static std::string ids(std::initializer_list<int64_t> values) {
        std::string text;
        for (const int64_t value : values) text += (text.empty() ? "" : "/") + std::to_string(value);
        return text;
    }

    Velnora::AtomicSharedPtr<Velnora::VLRouteDistanceTime> estimate_;
    Velnora::AtomicSharedPtr<Velnora::VLZone> zone_;
    Velnora::AtomicSharedPtr<Velnora::VLPosition> encrypted_;
    Velnora::VLData setupPackage_;
    std::atomic<bool> geofenceResult_{true};
    // Guards setupPackage_, both nearby lists and routeRequests_; the other answers are atomic.
    // onSetup has no guard, so it must be set before the set-up call starts.
    std::mutex mutex_;
    std::vector<int32_t> nearbyIds_;
    std::vector<std::shared_ptr<Velnora::EntityZoneDistance>> nearbyDistances_;
    std::vector<const Velnora::VLRouteRequest*> routeRequests_;
};

}  // namespace VelnoraCpp::TestSupport

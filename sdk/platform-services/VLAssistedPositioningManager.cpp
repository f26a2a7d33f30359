/*
 * Stores the engine's latest question to the user and announces it, then passes the answer back to
 * the engine. A request method first stores its data and then calls the matching flag setter,
 * which builds the notification from the stored fields. Each of these steps takes the mutex for
 * itself and releases it before logging, calling the bridge or posting, because the mutex is not
 * recursive.
 */
#include "sdk/platform-services/VLAssistedPositioningManager.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <string>

#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/utils/tools/TimeHelper.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

// Seconds since 1970 as the shortest text that reads back as the same double, with a ".0" on a whole
// number: "1796083200.25", "1796083200.0".
std::string secondsText(double unixTime_ms) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), unixTime_ms / 1000.0);
    // If the conversion fails the range is empty, so the text starts out empty.
    std::string text(buffer, error == std::errc() ? end : buffer);
    // The "." finds a fraction, "e" an exponent, and "n" both "inf" and "nan"; ".0" is added only
    // when none of them occurs.
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

// Either zone may be null: it is logged as floor -1, and the flag is still set, but no
// "zoneChange" is posted.
void VLAssistedPositioningManager::requestZoneChangeConfirmation(std::shared_ptr<VLZone> prevZone,
                                                                 std::shared_ptr<VLZone> newZone) {
    constexpr char kFunction[] = "requestZoneChangeConfirmation(prevZone:newZone:)";
    const double now_ms = VelnoraCpp::TimeHelper::unixTime_ms();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        timestamp_ms_ = now_ms;
    }
    const std::string time = secondsText(now_ms);
    VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
               "ZONECHANGE: ************%s****************", time.c_str());
    VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
               "ZONECHANGE: Received request to confirm zone change from %lld | to %lld at %s",
               static_cast<long long>(prevZone ? prevZone->floorId() : -1),
               static_cast<long long>(newZone ? newZone->floorId() : -1), time.c_str());
    {
        // The zones are moved only now because the log line above still reads both pointers.
        std::lock_guard<std::mutex> lock(mutex_);
        prevZone_ = std::move(prevZone);
        newZone_ = std::move(newZone);
    }
    setRequestFloorChangeConfirm(true);
}

void VLAssistedPositioningManager::requestSelectNearbyEntityList(std::vector<int64_t> entities) {
    VLPrint::p(VLPrint::Level::debug, __FILE__, "requestSelectNearbyEntityList(_:)", __LINE__, "%s",
               "NEARBY: Received request to make a selection from Nearby Entity List");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        nearbyEntities_ = std::move(entities);
    }
    // Comes after the list is stored, since the setter copies `nearbyEntities_` into the
    // notification.
    setRequestSelectNearbyEntity(true);
}

void VLAssistedPositioningManager::setZoneChangeConfirmation(bool expired) {
    std::shared_ptr<VLZone> zone;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The local copy keeps the zone alive during the bridge call, which runs without the lock,
        // even if a new request replaces `newZone_` meanwhile.
        zone = newZone_;
    }
    if (!zone) {
        VLPrint::p(VLPrint::Level::debug, __FILE__, "setZoneChangeConfirmation(expired:)", __LINE__, "%s",
                   "ZONECHANGE: Do not have _prevFloorId. Did we receive requestZoneChangeConfirmation?");
        return;
    }
    VLVelnoraLib::sharedInstance()->setZoneChangeConfirmation_expired(*zone, expired);
    // Must run before `prevZone_` is reset, as the setter posts only with both zones present, and
    // before the lock below, as it takes the same mutex.
    setRequestFloorChangeConfirm(false);
    std::lock_guard<std::mutex> lock(mutex_);
    prevZone_.reset();
}

void VLAssistedPositioningManager::setRequestFloorChangeConfirm(bool requested) {
    NotificationUserInfo userInfo;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requestFloorChangeConfirm_ = requested;
        // The flag is already assigned here, so it changes even when nothing is posted. A second
        // answer ends at this point because the first one cleared `prevZone_`.
        if (!prevZone_ || !newZone_) return;
        userInfo[notificationKey(VLCoreNotificationObjKey::prevZone)] = prevZone_;
        userInfo[notificationKey(VLCoreNotificationObjKey::newZone)] = newZone_;
        // Passed on in milliseconds, whereas the log lines show the same moment in seconds.
        if (timestamp_ms_) userInfo[notificationKey(VLCoreNotificationObjKey::timestamp)] = *timestamp_ms_;
    }
    BridgeVLCoreNotificationManager::postToInstalled(VLCoreNotificationType::zoneChange, std::move(userInfo));
}

void VLAssistedPositioningManager::setRequestSelectNearbyEntity(bool requested) {
    NotificationUserInfo userInfo;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requestSelectNearbyEntity_ = requested;
        userInfo[notificationKey(VLCoreNotificationObjKey::nearbyEntityList)] = nearbyEntities_;
    }
    BridgeVLCoreNotificationManager::postToInstalled(VLCoreNotificationType::selectNearbyEntityRequest,
                                                     std::move(userInfo));
}

// An empty optional clears the answer and still posts; the notification carries no list, so
// observers read it through `nearbyEntitiesResponse()`.
void VLAssistedPositioningManager::setNearbyEntitiesResponse(std::optional<std::vector<int64_t>> response) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        nearbyEntitiesResponse_ = std::move(response);
    }
    BridgeVLCoreNotificationManager::postToInstalled(VLCoreNotificationType::nearbyEntities);
}

}  // namespace Velnora

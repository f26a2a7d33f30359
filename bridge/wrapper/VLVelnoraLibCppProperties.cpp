/*
 * Allocates the engine facade and its adapter and capture objects, and releases them in a
 * written-out order. The constructor passes no adapter to the facade, so connecting them is left
 * to the code that owns this holder. The explicit resets run in the destructor's body, before the
 * implicit destruction of the members. That implicit pass goes in reverse order of declaration
 * and, with `cpp` declared first, would leave the facade until last.
 */
#include "bridge/wrapper/VLVelnoraLibCppProperties.h"

namespace Velnora {

// If one of these allocations throws, the destructor body does not run; the members already made
// are then released by their own `unique_ptr` in reverse order of declaration.
VLVelnoraLibCppProperties::VLVelnoraLibCppProperties() {
    cpp = std::make_unique<VelnoraCpp::VelnoraPositioningCpp>();
    routingRequestCallback = std::make_unique<VLVelnoraRoutingRequest>();
    routingStatusCallback = std::make_unique<VLVelnoraRoutingStatus>();
    database = std::make_unique<VLVelnoraDatabase>();
    network = std::make_unique<VLVelnoraNetwork>();
    init = std::make_unique<VLVelnoraInitialization>();
    nearby = std::make_unique<VLVelnoraNearbyLocationChangeCallback>();
    positioning = std::make_unique<VLVelnoraPositioning>();
    sensor = std::make_unique<VLVelnoraSensors>();
    wireless = std::make_unique<VLVelnoraWireless>();
    bleAdsHoc = std::make_unique<VLVelnoraBleAdsHoc>();
    nearbyEntitySelect = std::make_unique<VLSelectNearbyEntityListCallback>();
    zoneChangeConfirm = std::make_unique<VLZoneChangeConfirmationCallback>();
    analytics = std::make_unique<VLVelnoraAnalytics>();
    mobileAnalytics = std::make_unique<VLMobileVelnoraAnalytics>();
    calibration = std::make_unique<VLVelnoraCalibration>();
    analyticsSession = std::make_unique<VLAnalyticsSession>();
    bearing = std::make_unique<VLVelnoraBearing>();
    validBlueDotCallback = std::make_unique<VLVelnoraValidBlueDotCallback>();
    marketingEvent = std::make_unique<VelnoraMarketingEventListener>();
    alertEvent = std::make_unique<VelnoraAlertEventListener>();
    geofenceEventListener = std::make_unique<VelnoraGeofenceEventListener>();
}

VLVelnoraLibCppProperties::~VLVelnoraLibCppProperties() {
    // The facade's teardown still calls its calibration adapter, so it goes while every adapter lives.
    cpp.reset();
    // Each reset leaves its pointer null, so the implicit member destruction that follows finds
    // nothing left to delete.
    mobileAnalytics.reset();
    calibration.reset();
    analytics.reset();
    analyticsSession.reset();
    nearbyEntitySelect.reset();
    zoneChangeConfirm.reset();
    bleAdsHoc.reset();
    wireless.reset();
    bearing.reset();
    validBlueDotCallback.reset();
    sensor.reset();
    positioning.reset();
    nearby.reset();
    init.reset();
    network.reset();
    database.reset();
    routingRequestCallback.reset();
    routingStatusCallback.reset();
    marketingEvent.reset();
    alertEvent.reset();
    geofenceEventListener.reset();
}

}  // namespace Velnora

#pragma once

// The engine holder of the host bridge: the engine facade and exactly one object per engine callback
// interface (the adapters that carry engine events up to the SDK layer, and the platform capture that
// the engine switches on and off). Everything is made at construction and never replaced; the bridge
// reads the fields directly. The facade keeps plain pointers to the adapters registered with it, so the
// holder destroys the facade first, while every adapter is still alive, then each adapter once, in a
// fixed order.
//
// Threads: the fields are written only during construction and read from any thread afterwards.

#include <memory>

#include "bridge/callback/VLAnalyticsSession.h"
#include "bridge/callback/VLMobileVelnoraAnalytics.h"
#include "bridge/callback/VLSelectNearbyEntityListCallback.h"
#include "bridge/callback/VLVelnoraAnalytics.h"
#include "bridge/callback/VLVelnoraBearing.h"
#include "bridge/callback/VLVelnoraCalibration.h"
#include "bridge/callback/VLVelnoraDatabase.h"
#include "bridge/callback/VLVelnoraInitialization.h"
#include "bridge/callback/VLVelnoraNearbyLocationChangeCallback.h"
#include "bridge/callback/VLVelnoraNetwork.h"
#include "bridge/callback/VLVelnoraPositioning.h"
#include "bridge/callback/VLVelnoraRoutingRequest.h"
#include "bridge/callback/VLVelnoraRoutingStatus.h"
#include "bridge/callback/VLVelnoraValidBlueDotCallback.h"
#include "bridge/callback/VLZoneChangeConfirmationCallback.h"
#include "bridge/callback/VelnoraAlertEventListener.h"
#include "bridge/callback/VelnoraGeofenceEventListener.h"
#include "bridge/callback/VelnoraMarketingEventListener.h"
#include "bridge/capture/VLVelnoraBleAdsHoc.h"
#include "bridge/capture/VLVelnoraSensors.h"
#include "bridge/capture/VLVelnoraWireless.h"
#include "engine/facade/VelnoraPositioningCpp.h"

namespace Velnora {

class VLVelnoraLibCppProperties {
  public:
    // Makes the facade, then every adapter and capture object (nothing is registered with the facade).
    VLVelnoraLibCppProperties();
    // The facade first, then the adapters in a fixed order.
    ~VLVelnoraLibCppProperties();

    VLVelnoraLibCppProperties(const VLVelnoraLibCppProperties&) = delete;
    VLVelnoraLibCppProperties& operator=(const VLVelnoraLibCppProperties&) = delete;

    std::unique_ptr<VelnoraCpp::VelnoraPositioningCpp> cpp;
    std::unique_ptr<VLVelnoraSensors> sensor;
    std::unique_ptr<VLVelnoraWireless> wireless;
    std::unique_ptr<VLVelnoraRoutingRequest> routingRequestCallback;
    std::unique_ptr<VLVelnoraRoutingStatus> routingStatusCallback;
    std::unique_ptr<VLVelnoraDatabase> database;
    std::unique_ptr<VelnoraMarketingEventListener> marketingEvent;
    std::unique_ptr<VelnoraAlertEventListener> alertEvent;
    std::unique_ptr<VelnoraGeofenceEventListener> geofenceEventListener;
    std::unique_ptr<VLVelnoraNetwork> network;
    std::unique_ptr<VLVelnoraInitialization> init;
    std::unique_ptr<VLVelnoraNearbyLocationChangeCallback> nearby;
    std::unique_ptr<VLVelnoraPositioning> positioning;
    std::unique_ptr<VLVelnoraBearing> bearing;
    std::unique_ptr<VLVelnoraValidBlueDotCallback> validBlueDotCallback;
    std::unique_ptr<VLVelnoraBleAdsHoc> bleAdsHoc;
    std::unique_ptr<VLSelectNearbyEntityListCallback> nearbyEntitySelect;
    std::unique_ptr<VLZoneChangeConfirmationCallback> zoneChangeConfirm;
    std::unique_ptr<VLVelnoraAnalytics> analytics;
    std::unique_ptr<VLMobileVelnoraAnalytics> mobileAnalytics;
    std::unique_ptr<VLVelnoraCalibration> calibration;
    std::unique_ptr<VLAnalyticsSession> analyticsSession;
};

}  // namespace Velnora

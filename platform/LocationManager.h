#pragma once

// The platform's location service as the location capture sees it: a location manager that is
// configured (accuracy, distance filter, background updates, automatic pausing, the background location
// indicator), asked for authorisation, started and stopped, and that monitors and ranges beacon regions;
// and the delegate to which it reports fixes, errors, authorisation changes and ranged beacons.
//
// This machine has no location radio: `LocationManager` itself is the stand-in. It keeps its
// configuration, answers the authorisation of LocationAuthorization, reports the current authorisation
// once when a delegate is set (as the phone's service does), and delivers what a source hands it through
// the `deliver...` operations. A source (a fake in tests, a replay, a phone build's own service) derives
// from it and is made by the installed `LocationSource`.
//
// - Threads: every operation may be called from any thread. Deliveries reach the delegate on the main
//   queue (DispatchQueue::main()), one task per delivery, in the order they were made.
// - The delegate is not owned. `setDelegate(nullptr)` called on the main queue guarantees that no later
//   delivery reaches the old delegate; a manager destroyed on the main queue reaches nobody afterwards.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/utils/tools/Mutex.h"
#include "platform/CLLocation.h"
#include "platform/LocationAuthorization.h"
#include "platform/PlatformError.h"

namespace Velnora {

// A beacon region: the beacons of one proximity UUID, every major and minor.
struct BeaconRegion {
    // The UUID in its canonical upper-case 8-4-4-4-12 form.
    std::string proximityUUID;
    std::string identifier;
    bool notifyOnEntry = false;
    bool notifyOnExit = false;
    bool notifyEntryStateOnDisplay = false;

    // A region for the UUID text `uuid` (32 hexadecimal digits in the hyphenated 8-4-4-4-12 form, any
    // letter case) named `identifier`; nothing when `uuid` is not such a text.
    static std::optional<BeaconRegion> make(const std::string& uuid, const std::string& identifier);

    bool operator==(const BeaconRegion&) const = default;
};

// One beacon of a ranging report.
struct RangedBeacon {
    // Upper-case 8-4-4-4-12 text.
    std::string proximityUUID;
    int64_t major = 0;
    int64_t minor = 0;
    // Received signal strength in dBm; 0 when the platform had no reading.
    int64_t rssi = 0;
};

// What a location manager reports. Every call comes on the main queue.
class LocationManagerDelegate {
  public:
    virtual ~LocationManagerDelegate() = default;

    // New fixes, oldest first; the list may be empty.
    virtual void locationManagerDidUpdateLocations(const std::vector<CLLocation>& locations) = 0;
    virtual void locationManagerDidFailWithError(const PlatformError& error) = 0;
    virtual void locationManagerDidChangeAuthorizationStatus(LocationAuthorizationStatus status) = 0;
    // The beacons of `region` in range now, in the platform's order; the list may be empty.
    virtual void locationManagerDidRangeBeacons(const std::vector<RangedBeacon>& beacons,
                                                const BeaconRegion& region) = 0;
};

class LocationManager {
  public:
    // Desired accuracy: the best the device can do, for navigation.
    static constexpr double kAccuracyBestForNavigation = -2.0;
    // Distance filter: every fix is reported, however little the device moved.
    static constexpr double kDistanceFilterNone = -1.0;

    LocationManager();
    virtual ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    // Sets the delegate (not owned; null detaches) and, for a non-null one, queues one report of the
    // current authorisation to it.
    void setDelegate(LocationManagerDelegate* delegate);

    void setDesiredAccuracy(double accuracy);
    double desiredAccuracy() const;
    void setDistanceFilter(double metres);
    double distanceFilter() const;
    void setAllowsBackgroundLocationUpdates(bool allows);
    bool allowsBackgroundLocationUpdates() const;
    void setPausesLocationUpdatesAutomatically(bool pauses);
    bool pausesLocationUpdatesAutomatically() const;
    void setShowsBackgroundLocationIndicator(bool shows);
    bool showsBackgroundLocationIndicator() const;

    // The application's authorisation (LocationAuthorization).
    virtual LocationAuthorizationStatus authorizationStatus() const;
    // Ask the user for authorisation; the answer, if any, comes as an authorisation report. The stand-in
    // has nobody to ask and counts the requests.
    virtual void requestAlwaysAuthorization();
    virtual void requestWhenInUseAuthorization();
    int32_t alwaysAuthorizationRequests() const;
    int32_t whenInUseAuthorizationRequests() const;

    virtual void startUpdatingLocation();
    virtual void stopUpdatingLocation();
    // True between a start and a stop of location updates.
    bool isUpdatingLocation() const;

    virtual void startMonitoring(const BeaconRegion& region);
    virtual void stopMonitoring(const BeaconRegion& region);
    virtual void startRangingBeacons(const BeaconRegion& region);
    virtual void stopRangingBeacons(const BeaconRegion& region);
    // The regions monitored and ranged now, in the order they were started.
    std::vector<BeaconRegion> monitoredRegions() const;
    std::vector<BeaconRegion> rangedRegions() const;

    // What a source delivers: each becomes one delegate call on the main queue.
    void deliverLocations(std::vector<CLLocation> locations);
    void deliverError(PlatformError error);
    // Also makes `status` the application's authorisation.
    void deliverAuthorizationStatus(LocationAuthorizationStatus status);
    void deliverBeacons(std::vector<RangedBeacon> beacons, BeaconRegion region);

  private:
    struct DelegateSlot;

    // Runs `call` with the delegate on the main queue, when one is set by then.
    template <typename Call>
    void deliver(Call call);

    // Shared with the queued deliveries, so that a delivery outliving the manager finds no delegate.
    std::shared_ptr<DelegateSlot> slot_;

    // What the manager was told and asked, as its accessors read it back.
    struct Configuration {
        double desiredAccuracy = 100.0;
        double distanceFilter = kDistanceFilterNone;
        bool allowsBackground = false;
        bool pausesAutomatically = true;
        bool showsIndicator = false;
        bool updating = false;
        int32_t alwaysRequests = 0;
        int32_t whenInUseRequests = 0;
    };
    template <typename T>
    void store(T Configuration::*field, T value);
    template <typename T>
    T read(T Configuration::*field) const;

    // `mutex_` guards the members below it.
    mutable VelnoraCpp::Mutex mutex_;
    Configuration configuration_ VL_GUARDED_BY(mutex_);
    std::vector<BeaconRegion> monitored_ VL_GUARDED_BY(mutex_);
    std::vector<BeaconRegion> ranged_ VL_GUARDED_BY(mutex_);
};

// Makes the location managers of the location capture. A phone build installs the platform's own; on
// this machine none is installed and the capture gets plain `LocationManager` stand-ins.
class LocationSource {
  public:
    virtual ~LocationSource() = default;

    // A new manager, not yet configured; called on the main queue.
    virtual std::unique_ptr<LocationManager> makeLocationManager() = 0;

    // Installs `source` for the whole process (null uninstalls); thread-safe.
    static void install(std::shared_ptr<LocationSource> source);
    // The installed source, or null.
    static std::shared_ptr<LocationSource> installed();
    // A manager of `source`, or a stand-in when `source` is null.
    static std::unique_ptr<LocationManager> makeManager(LocationSource* source);
};

}  // namespace Velnora

#pragma once

// The radio replay: the engine's radio callback served from a recording instead of the platform. Each
// start of a source launches (once) a reader for that row kind, which walks the recording, waits on the
// replay clock (VLVelnoraTestingKey) for each row's moment and hands the row to the intake:
//   "GPS"         time, -, latitude, longitude, accuracy      one fix per row
//   "WIFI"        time, -, SSID, BSSID, RSS                   one scan per run of rows with one time
//   "CONNECTWIFI" time, -, flag ("FALSE" = not connected), BSSID, SSID   one report per row
//   "BLE"         time, -, SSID, BSSID, UUID, major, minor, RSS          one scan per run of rows
// (times in milliseconds; a row is of a kind when field 0 begins with the kind's text). A scan closes
// when the next row of its own kind has another time; the last scan is delivered too. Rows of a served
// kind that are too short or have no time are passed over and counted.
//
// The GPS and connectivity readers set the replay clock, 0.5 s after they begin, from the first timed
// line when no one has; the others wait for it. Stopping GPS or BLE closes its gate: rows whose moment
// comes while it is closed are not delivered, and a later start reopens it for the rows that follow
// (one reader per kind, never a second). Stopping Wi-Fi or connectivity changes nothing.
//
// Threads: the callback operations are called from engine threads and return at once; the intake is
// called from the reader threads, several at once. The destructor stops and joins every reader.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/data/VLGPSLoc.h"
#include "bridge/testing/VLReplayIntake.h"
#include "bridge/testing/VLReplayReader.h"
#include "bridge/testing/VLReplayResource.h"
#include "bridge/testing/VLReplayStatus.h"
#include "bridge/testing/VLReplayTextStore.h"
#include "engine/swig-bridge/WirelessCallback.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace Velnora {

class VLVelnoraWirelessTest : public VelnoraCpp::WirelessCallback, public VLReplayStatus {
  public:
    // Loads the recording at `path` (default: the resource named by getWirelessFileName), as UTF-8 when
    // the setting "VLTESTFILEIOSENCODING" is on, otherwise as UTF-16. `intake` is not owned and must
    // outlive this object.
    explicit VLVelnoraWirelessTest(VLReplayIntake* intake, std::optional<std::string> path = std::nullopt);
    ~VLVelnoraWirelessTest() override;

    void startListeningGpsCellular() override;
    void startListeningWifi() override;
    void startListeningWifiConnectivity() override;
    // Does nothing while the setting "VLDebugReadAsIOS" is on.
    void startListeningBle() override;
    // As startListeningBle(), ranging only the beacons of the given proximity UUIDs (compared without
    // regard to case), as a phone does: rows of other beacons are not delivered while it holds. An empty
    // list ranges every beacon.
    void startListeningBle(std::vector<std::string> proximityUuids) override;
    void stopListeningGpsCellular() override;
    void stopListeningWifi() override;
    void stopListeningWifiConnectivity() override;
    void stopListeningBle() override;

    // The recording's first "GPS" row as a fix of accuracy 16 m (latitude and longitude swapped while
    // "VLDebugReadAsIOS" is on); nothing without one.
    std::optional<VLGPSLoc> initialGpsLoc() const { return initialGpsLoc_; }

    // The rows kept for the readers. Their texts point into the replay's one copy of each distinct text
    // (a recording repeats a few hundred names and identifiers over and over), which lives as long as the
    // replay: an hour's rows then take a few megabytes instead of one string per field.
    struct GpsRow {
        int64_t time_ns;
        VLReplayTextStore::Text kind;
        double latitude;
        double longitude;
        double accuracy;
    };
    struct WifiRow {
        int64_t time_ns;
        VLReplayTextStore::Text ssid;
        VLReplayTextStore::Text bssid;
        double rss;
    };
    struct ConnectivityRow {
        int64_t time_ns;
        VLReplayTextStore::Text flag;
        VLReplayTextStore::Text bssid;
        VLReplayTextStore::Text ssid;
    };
    struct BleRow {
        int64_t time_ns;
        VLReplayTextStore::Text ssid;
        VLReplayTextStore::Text bssid;
        VLReplayTextStore::Text proximityUUID;
        int64_t major;
        int64_t minor;
        double rss;
    };

  private:
    void parseLines(const VLReplayResource::Recording& recording);
    // Waits for the replay clock as the reader of a kind with or without rows; false when the reader
    // should end (stopped, or nothing to deliver and no clock to set).
    bool awaitClock(VLReplayReader& reader, bool hasRows, bool setsClock) const;

    void readGps(VLReplayReader& reader);
    void readWifi(VLReplayReader& reader);
    void readConnectivity(VLReplayReader& reader);
    void readBle(VLReplayReader& reader);
    // True when beacons of `proximityUuid` are being ranged.
    bool isRanged(std::string_view proximityUuid) const;

    VLReplayIntake* const intake_;
    // Written by the constructor only, before any reader runs.
    bool loaded_ = false;
    std::optional<int64_t> firstLineTime_ns_;
    std::optional<VLGPSLoc> initialGpsLoc_;
    VLReplayTextStore texts_;  // what the rows' texts point to
    std::vector<GpsRow> gpsRows_;
    std::vector<WifiRow> wifiRows_;
    std::vector<ConnectivityRow> connectivityRows_;
    std::vector<BleRow> bleRows_;

    std::atomic<bool> gpsOpen_{false};
    std::atomic<bool> bleOpen_{false};
    // The proximity UUIDs being ranged, upper case; empty ranges every beacon.
    mutable VelnoraCpp::Mutex bleFilterMutex_;
    std::vector<std::string> bleUuids_ VL_GUARDED_BY(bleFilterMutex_);

    // Last, so they are stopped before the members they read are destroyed.
    VLReplayReader gpsReader_;
    VLReplayReader wifiReader_;
    VLReplayReader connectivityReader_;
    VLReplayReader bleReader_;
};

}  // namespace Velnora

#pragma once

// The radio replay: the engine's radio callback served from a recording instead of the platform. Each
// start of a source launches (once) a reader for that row kind, which reads the recording as it plays
// (so that a long one is never held in memory), waits on the replay clock (VLVelnoraTestingKey) for each
// row's moment and hands the row to the intake:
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

#include <array>
#include <atomic>
#include <cstddef>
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
#include "engine/swig-bridge/WirelessCallback.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"
#include "platform/TextFile.h"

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

  private:
    using Kind = VLReplayResource::RadioKind;
    // A row of a served kind as a reader meets it: its fields (views into its line, valid during the
    // call), its time and the numbers of its kind's number fields.
    struct Row {
        const std::vector<std::string_view>& fields;
        int64_t time_ns;
        const std::array<double, 3>& numbers;
    };

    // Reads the recording once, as it comes from the file: counts and names the lines passed over,
    // notes the rows' times, finds the first fix and the clock's first time, and counts each kind's rows.
    void scanRecording();
    // Reads the recording again from the file and calls visit(row) for each row of `kind` that the scan
    // kept, in file order, until visit returns false. True when the whole recording was read and no visit
    // returned false.
    bool forEachRow(Kind kind, const std::function<bool(const Row&)>& visit) const;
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
    // Written by the constructor only, before any reader runs. The readers read the recording again as
    // they play it, rather than keep its rows: an hour's radio rows would otherwise stay in memory for
    // the whole replay.
    const std::optional<std::string> path_;
    TextEncoding encoding_ = TextEncoding::Utf16;  // asked for; the file's bytes may show another
    bool loaded_ = false;
    std::optional<int64_t> firstLineTime_ns_;
    std::optional<VLGPSLoc> initialGpsLoc_;
    std::array<uint64_t, static_cast<size_t>(Kind::Other) + 1> rowCounts_{};  // rows kept, by kind
    // The lines of rows that noteRowTime left out (stamped too far ahead), in file order: which rows
    // it keeps depends on the rows of every kind above, so the readers look it up here.
    std::vector<size_t> leftOutLines_;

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

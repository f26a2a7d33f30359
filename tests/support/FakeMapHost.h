#pragma once

// A stand-in for the host side of the engine's map-data access: an in-memory "server" and "store".
// Downloads copy the server's data into the store (true when the server holds it); store reads hand the
// store's data to the engine. Failures and latency can be injected per download, and every call is
// written to a log that tests assert on:
//   "downloadList()", "downloadProperty(p)", "download(b)", "downloadCalHexes(b)",
//   "readList()", "readInfo(p)", "readProperty(p)", "read(b, UI)" (with the type's logged name).
//
// Thread-safe: the engine calls it from its queues and timers while the test thread reads the log. A
// download blocked with `blockDownloads` waits (without the lock) until `releaseDownloads`.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/swig-bridge/BuildingDataType.h"
#include "engine/swig-bridge/DatabaseCallback.h"
#include "engine/swig-bridge/NetworkCallback.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp::Synthetic {
class VenueBuilder;
}

namespace VelnoraCpp::TestSupport {

using Synthetic::VenueBuilder;

class FakeMapHost : public DatabaseCallback, public NetworkCallback {
  public:
    // The downloads whose outcome can be injected.
    enum class Download { LIST, PROPERTY, BUILDING, CALIBRATION_HEXES };

    // Map data of one property or building: its items by data-type code and its version.
    struct StoredData {
        HashMap<int32_t, ByteArray> items;
        int32_t version = 0;
    };

    FakeMapHost() = default;

    // ---- Server and store contents (each replaces what was there).
    void setServerPropertyList(std::vector<std::string> jsonTexts);
    void setServerPropertyData(int32_t propertyId, const HashMap<int32_t, ByteArray>& items, int32_t version);
    void setServerBuildingData(int32_t buildingId, const HashMap<int32_t, ByteArray>& items, int32_t version);
    void setStorePropertyList(std::vector<std::string> jsonTexts);
    void setStorePropertyData(int32_t propertyId, const HashMap<int32_t, ByteArray>& items, int32_t version);
    void setStoreBuildingData(int32_t buildingId, const HashMap<int32_t, ByteArray>& items, int32_t version);
    // Puts the venue on the server: its description as the list, its property items and the items of
    // each building in `buildingIds`, all with `version`.
    void serveVenue(const VenueBuilder& venue, const std::vector<int>& buildingIds, int32_t version);
    // Empties the store (the server stays).
    void clearStore();

    // ---- Injected behaviour.
    // The next `count` downloads of the kind fail (return false, store unchanged).
    void failNext(Download kind, int count);
    // Every download of the kind fails while `failing` is true.
    void setAlwaysFail(Download kind, bool failing);
    // Every download first sleeps this long.
    void setDownloadLatency(std::chrono::milliseconds latency);
    // Downloads wait, after logging their call, until `releaseDownloads`.
    void blockDownloads();
    void releaseDownloads();
    // Waits until `count` calls of `entry` are in the log, at most `timeout`; true when they are.
    bool waitForCalls(const std::string& entry, int count, std::chrono::milliseconds timeout) const;

    // ---- The call log.
    std::vector<std::string> callLog() const;
    // Number of log entries equal to `entry`.
    int countCalls(const std::string& entry) const;
    void clearLog();
    // The property id that the map-data manager gave for the building during the last building
    // download (-1 before), as the real host asks it.
    int32_t lastPropertyIdOfDownloadedBuilding() const;

    // ---- DatabaseCallback
    void populatePropertyInfoJsonList(std::vector<std::string>& out) override;
    std::string getPropertyInfoJson(int32_t propertyId) override;
    // Unknown properties leave `out` empty and return -1.
    int32_t getPropertyData(int32_t propertyId, HashMap<int32_t, ByteArray>* out) override;
    // Hands over every stored item of the building whatever `part` is; unknown buildings leave `out`
    // empty and return -1.
    int32_t getBuildingData(int32_t buildingId, BuildingDataType part,
                            HashMap<int32_t, ByteArray>* out) override;

    // ---- NetworkCallback
    bool downloadPropertyList() override;
    bool downloadPropertyData(int32_t propertyId) override;
    bool downloadBuildingData(int32_t buildingId) override;
    // Succeeds unless a failure is injected (the host keeps no calibration hexagons here).
    bool downloadBuildingCalibrationHexs(int32_t buildingId) override;

  private:
    // Logs `entry`, applies latency and blocking, and returns whether an injected failure applies.
    bool beginDownload(Download kind, const std::string& entry);
    void log(const std::string& entry);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> log_;
    std::vector<std::string> serverList_;
    std::vector<std::string> storeList_;
    std::map<int32_t, StoredData> serverProperties_;
    std::map<int32_t, StoredData> storeProperties_;
    std::map<int32_t, StoredData> serverBuildings_;
    std::map<int32_t, StoredData> storeBuildings_;
    std::map<Download, int> failNext_;
    std::map<Download, bool> alwaysFail_;
    std::chrono::milliseconds latency_{0};
    bool blocked_ = false;
    int32_t lastPropertyIdOfDownloadedBuilding_ = -1;
};

}  // namespace VelnoraCpp::TestSupport

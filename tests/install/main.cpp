// velnora-install-check: a host application built against the installed package. It sets the SDK up
// as a phone's testing build does (the testing bridge with its recorded replays, the venue directory as
// the SDK's map-data store), replays a recorded walk on a manual engine clock and checks that blue-dot
// positions arrive through the SDK's position handler, inside the venue's buildings and near the
// walk's ground truth.
//
// usage: velnora-install-check VENUE_DIR SENSORS_CSV RADIO_CSV TRUTH_CSV
// Exit status 0 when the positions pass, 1 otherwise (the reason on standard error), 2 on bad usage.

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLPosition.h"
#include "bridge/data/VLZone.h"
#include "bridge/testing/VLVelnoraLibTesting.h"
#include "bridge/testing/VLVelnoraTestingKey.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "platform/PlatformSandbox.h"
#include "platform/UserDefaults.h"
#include "sdk/api/BridgeVelnoraCoreSyncApi.h"
#include "sdk/utility/VLSdkBridgeServices.h"
#include "sdk/utility/VLSettingUtils.h"
#include "tools/velnora/VenueDirectory.h"
#include "tools/velnora/VenueMapDataStore.h"

namespace {

namespace fs = std::filesystem;
using Velnora::BridgeVelnoraCoreSyncApi;
using Velnora::Tools::VenueMapDataStore;

// The fewest positions in a building that a one-minute walk must give, and the largest median distance
// to the truth (m). Before the walker is placed in a building the dot stands outside every building.
constexpr size_t kFewestPositions = 20;
constexpr int64_t kOutside = -1;
constexpr double kLargestMedianError_m = 10.0;

// A position as the host's handler got it, at the engine's Unix time.
struct Position {
    double time_ms;
    double x, y;
    int64_t buildingId;
    double accuracy_m;
};

// A ground-truth row: recording time (ms) and map point.
struct TruthRow {
    double time_ms, x, y;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "velnora-install-check: %s\n", message.c_str());
    return 1;
}

bool readTruth(const std::string& path, std::vector<TruthRow>& rows) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        TruthRow row{};
        char comma = 0;
        if (!(fields >> row.time_ms >> comma >> row.x >> comma >> row.y)) return false;
        rows.push_back(row);
    }
    return !rows.empty();
}

// The horizontal distance from `p` to the truth row nearest its recording time `time_ms`.
double errorAt(const std::vector<TruthRow>& truth, double time_ms, const Position& p) {
    const auto later = std::lower_bound(truth.begin(), truth.end(), time_ms,
                                        [](const TruthRow& row, double t) { return row.time_ms < t; });
    const TruthRow& row = later == truth.end() || (later != truth.begin() &&
                                                   time_ms - (later - 1)->time_ms < later->time_ms - time_ms)
                              ? *(later - 1)
                              : *later;
    return std::hypot(p.x - row.x, p.y - row.y);
}

// The SDK with the testing bridge replaying the recordings, on a manual engine clock. A host without
// recordings sets the plain bridge up the same way, with its own map-data store and handlers.
class ReplayHost {
  public:
    ReplayHost(std::shared_ptr<VenueMapDataStore> store, const std::string& sensors, const std::string& radio)
        : clock_(VelnoraCpp::TimeHelper::unixTime_ms()) {
        std::string sandbox = (fs::temp_directory_path() / "velnora-install-check-XXXXXX").string();
        if (::mkdtemp(sandbox.data()) != nullptr) {
            sandbox_ = sandbox;
            Velnora::PlatformSandbox::setRoot(sandbox_);
        }
        Velnora::VLSdkBridgeServices::install();
        Velnora::UserDefaults::standard().setBool(
            std::string(Velnora::VLSettingUtils::raw(Velnora::VLSettingUtils::Key::debugTestModuleEnable)),
            true);
        Velnora::VLVelnoraLibTesting::setRecordings({sensors, radio, std::nullopt});

        const std::shared_ptr<BridgeVelnoraCoreSyncApi> api = BridgeVelnoraCoreSyncApi::shared();
        api->setMapDataStore(std::move(store));
        api->setStartupHandlers({[this] { started_ = true; }, {}, {}});
        BridgeVelnoraCoreSyncApi::PositionHandlers handlers;
        handlers.onPositionChange = [this](const std::shared_ptr<Velnora::VLPosition>& position) {
            if (!position || !position->zone() || !position->loc()) return;
            const std::lock_guard<std::mutex> lock(mutex_);
            positions_.push_back({VelnoraCpp::TimeHelper::unixTime_ms(), position->loc()->x(),
                                  position->loc()->y(), position->zone()->buildingId(),
                                  position->accuracy()});
        };
        api->setPositionHandlers(std::move(handlers));
        BridgeVelnoraCoreSyncApi::install();
        bridge_ =
            std::dynamic_pointer_cast<Velnora::VLVelnoraLibTesting>(Velnora::VLVelnoraLib::sharedInstance());
    }

    ~ReplayHost() {
        if (bridge_) {
            bridge_->stopLocationServices();
            clock_.advance(std::chrono::milliseconds(0));
            bridge_.reset();
        }
        Velnora::VLVelnoraLib::resetSharedInstanceForTesting();
        const std::shared_ptr<BridgeVelnoraCoreSyncApi> api = BridgeVelnoraCoreSyncApi::shared();
        api->setStartupHandlers({});
        api->setPositionHandlers({});
        api->setMapDataStore(nullptr);
        VelnoraCpp::EngineClock::waitUntilIdle();
        if (!sandbox_.empty()) {
            Velnora::PlatformSandbox::reset();
            std::error_code ignored;
            fs::remove_all(sandbox_, ignored);
        }
    }

    // False when the switch did not make the testing bridge.
    bool hasTestingBridge() const { return bridge_ != nullptr; }

    // Sets the engine up in positioning mode and starts location services; true once the start-up
    // reported success.
    bool start() {
        bridge_->setupNow();
        clock_.advance(std::chrono::milliseconds(0));
        bridge_->startLocationServices();
        clock_.advance(std::chrono::milliseconds(0));
        return started_;
    }

    // Lets engine time pass, a second at a time, until every replay that started has ended and the time
    // is 3 s past the radio recording's last row; false when 10 minutes of engine time pass first.
    bool replay() {
        const auto deadline = VelnoraCpp::EngineClock::now() + std::chrono::minutes(10);
        std::optional<double> finished_ms;
        while (!finished_ms || now_ms() < *finished_ms + 3000.0) {
            if (VelnoraCpp::EngineClock::now() >= deadline) return false;
            clock_.advance(std::chrono::seconds(1));
            if (!finished_ms && replaysEnded()) finished_ms = now_ms();
        }
        return true;
    }

    // Engine Unix time minus recording time (ms).
    static double recordingOffset_ms() { return Velnora::VLVelnoraTestingKey::getOffset() * 1000.0; }

    std::vector<Position> positions() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return positions_;
    }

  private:
    static double now_ms() { return VelnoraCpp::TimeHelper::unixTime_ms(); }

    bool replaysEnded() const {
        const Velnora::VLReplayStatus& radio = bridge_->testWireless();
        const std::optional<double> last_ms = radio.lastRowTime_ms();
        if (!Velnora::VLVelnoraTestingKey::isSet() || !last_ms || now_ms() < *last_ms + recordingOffset_ms())
            return false;
        for (const Velnora::VLReplayStatus* status :
             {static_cast<const Velnora::VLReplayStatus*>(&bridge_->testSensor()), &radio,
              static_cast<const Velnora::VLReplayStatus*>(&bridge_->testBleAdHoc())}) {
            if (status->anyReaderStarted() && !status->readersFinished()) return false;
        }
        return true;
    }

    VelnoraCpp::ManualClock clock_;
    std::string sandbox_;
    std::shared_ptr<Velnora::VLVelnoraLibTesting> bridge_;
    std::atomic<bool> started_{false};
    mutable std::mutex mutex_;
    std::vector<Position> positions_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: velnora-install-check VENUE_DIR SENSORS_CSV RADIO_CSV TRUTH_CSV\n");
        return 2;
    }
    std::vector<std::string> problems;
    const std::optional<Velnora::Tools::VenueContents> venue =
        Velnora::Tools::loadVenueDirectory(argv[1], problems);
    if (!venue)
        return fail(problems.empty() ? std::string(argv[1]) + ": not a venue directory" : problems.front());
    std::vector<TruthRow> truth;
    if (!readTruth(argv[4], truth)) return fail(std::string(argv[4]) + ": no rows \"time ms,x,y,floor id\"");
    std::vector<int64_t> buildings;
    for (const auto& [id, data] : venue->buildings) buildings.push_back(id);

    std::vector<Position> positions;
    double offset_ms = 0.0;
    {
        ReplayHost host(std::make_shared<VenueMapDataStore>(*venue), argv[2], argv[3]);
        if (!host.hasTestingBridge()) return fail("the settings switch did not make the testing bridge");
        if (!host.start()) return fail("the SDK reported no successful start-up");
        if (!host.replay()) return fail("the replay did not end within 10 minutes of engine time");
        positions = host.positions();
        offset_ms = ReplayHost::recordingOffset_ms();
    }

    std::vector<double> errors;
    size_t indoors = 0;
    for (const Position& p : positions) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.accuracy_m < 3.0 || p.accuracy_m > 20.0)
            return fail("a position at " + std::to_string(p.x) + ", " + std::to_string(p.y) +
                        " with accuracy " + std::to_string(p.accuracy_m) + " m");
        const bool inside = std::find(buildings.begin(), buildings.end(), p.buildingId) != buildings.end();
        if (!inside && p.buildingId != kOutside)
            return fail("a position in building " + std::to_string(p.buildingId) +
                        ", not one of the venue's");
        indoors += inside ? 1 : 0;
        errors.push_back(errorAt(truth, p.time_ms - offset_ms, p));
    }
    if (indoors < kFewestPositions)
        return fail("only " + std::to_string(indoors) + " of the positions are in a building of the venue");
    std::nth_element(errors.begin(), errors.begin() + errors.size() / 2, errors.end());
    const double median_m = errors[errors.size() / 2];
    std::printf("velnora-install-check: %zu positions (%zu in a building), median error %.1f m\n",
                positions.size(), indoors, median_m);
    if (median_m > kLargestMedianError_m)
        return fail("the median error is over " + std::to_string(kLargestMedianError_m) + " m");
    return 0;
}

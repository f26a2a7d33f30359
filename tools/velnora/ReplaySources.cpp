/*
 * Sets up the sensor, radio and peer replays, offers them to the engine as callbacks, and reports
 * their progress and results. Both constructors fill sensors_, wireless_ and peers_, so the later
 * methods work the same whoever owns the replays; only replays of this object's own deliver
 * through intake_. The engine starts the readers, finished() is asked with the engine's time, and
 * summary() gathers the counts. The free functions at the end load a simulator path and work out
 * how long its walk takes.
 */
#include "tools/velnora/ReplaySources.h"

#include <cmath>
#include <cstdio>

#include "bridge/testing/VLVelnoraBleAdsHocTest.h"
#include "bridge/testing/VLVelnoraLibTesting.h"
#include "bridge/testing/VLVelnoraSensorsTest.h"
#include "bridge/testing/VLVelnoraTestingKey.h"
#include "bridge/testing/VLVelnoraWirelessTest.h"
#include "engine/core/Current.h"
#include "tools/velnora/FacadeIntake.h"
#include "tools/velnora/RecordedText.h"

namespace Velnora::Tools {

ReplaySources::ReplaySources(VelnoraCpp::VelnoraPositioningCpp& facade, const RecordingFiles& files)
    : files_(files), intake_(std::make_unique<FacadeIntake>(facade)) {
    // recordingOffset_ms() reads this same static key, so it is reset before the new replays are
    // built.
    VLVelnoraTestingKey::reset();
    ownSensors_ = std::make_unique<VLVelnoraSensorsTest>(intake_.get(), files.sensors);
    ownWireless_ = std::make_unique<VLVelnoraWirelessTest>(intake_.get(), files.radio);
    ownPeers_ =
        std::make_unique<VLVelnoraBleAdsHocTest>(intake_.get(), files.peers ? *files.peers : files.radio);
    // Plain pointers to the owned replays: the other methods use these and need not know which
    // constructor ran.
    sensors_ = ownSensors_.get();
    wireless_ = ownWireless_.get();
    peers_ = ownPeers_.get();
    ownSensors_->declareAvailability(facade);
}

ReplaySources::ReplaySources(VLVelnoraLibTesting& bridge, const RecordingFiles& files)
    : files_(files),
      sensors_(&bridge.testSensor()),
      wireless_(&bridge.testWireless()),
      peers_(&bridge.testBleAdHoc()) {}

// Replays of their own stop and join their readers before the intake goes.
ReplaySources::~ReplaySources() {
    // With a bridge's replays these pointers are null and the resets do nothing; the bridge keeps
    // its objects.
    ownPeers_.reset();
    ownWireless_.reset();
    ownSensors_.reset();
}

VelnoraCpp::InertialSensorCallback* ReplaySources::inertial() { return sensors_; }
VelnoraCpp::WirelessCallback* ReplaySources::wireless() { return wireless_; }
VelnoraCpp::BleAdHocCallback* ReplaySources::peers() { return peers_; }

std::optional<double> ReplaySources::recordingOffset_ms() const {
    if (!VLVelnoraTestingKey::isSet()) return std::nullopt;
    // The key holds seconds and callers work in milliseconds: 2.5 becomes 2500.
    return VLVelnoraTestingKey::getOffset() * 1000.0;
}

// Works in two steps: first the sensor replay must have ended, or have been given up as never
// started; then any radio or peer reader that did start must have ended. A radio or peer replay
// that never started does not hold up the end.
bool ReplaySources::finished(double now_ms) const {
    if (!sensors_->readersFinished()) {
        // The engine asks for motion data only once a location fix has placed it on a property. When it
        // never has, the replay is over once the time has passed the radio recording's last row.
        if (sensors_->anyReaderStarted()) return false;
        // The last row's time is on the recording's clock, so the offset moves it to the engine's:
        // a last row at 60000 ms with an offset of 5000 ms ends the wait at 65000 ms. While the
        // offset or the last row is unknown, the replay counts as running.
        const std::optional<double> offset_ms = recordingOffset_ms();
        const std::optional<double> last_ms = wireless_->lastRowTime_ms();
        if (!offset_ms || !last_ms || now_ms < *last_ms + *offset_ms) return false;
    }
    // The casts give both replays their shared base type, which the braced list needs to hold them
    // together.
    for (const VLReplayStatus* status :
         {static_cast<const VLReplayStatus*>(wireless_), static_cast<const VLReplayStatus*>(peers_)}) {
        if (status->anyReaderStarted() && !status->readersFinished()) return false;
    }
    return true;
}

std::optional<double> ReplaySources::firstSensorRow_ms() const { return sensors_->firstRowTime_ms(); }

uint64_t ReplaySources::sensorRowsDelivered() const { return sensors_->rowsDelivered(); }

bool ReplaySources::sensorReplayStarted() const { return sensors_->anyReaderStarted(); }

std::string ReplaySources::summary() const {
    std::string text = recordingSummary("sensor", files_.sensors, *sensors_);
    text += recordingSummary("radio", files_.radio, *wireless_);
    if (files_.peers) {
        text += recordingSummary("peer", *files_.peers, *peers_);
    } else {
        // Without a peer file the peer replay reads the radio file, which is already described
        // above, so only its delivered count is added.
        text += "peer rows: " + std::to_string(peers_->rowsDelivered()) + " delivered\n";
    }
    // A bridge's replays do not pass through an intake, so there are no calls to count.
    if (!intake_) return text;
    const FacadeIntake::Counts c = intake_->counts();
    char line[256];
    std::snprintf(
        line, sizeof line,
        "engine fed: %zu motion samples, %zu Wi-Fi scans, %zu BLE scans, %zu fixes, %zu connectivity "
        "changes, %zu peer advertisements\n",
        c.sensors, c.wifiScans, c.bleScans, c.fixes, c.connectivity, c.peers);
    return text + line;
}

std::string recordingSummary(const std::string& what, const std::string& path, const VLReplayStatus& status) {
    std::string text = what + " rows";
    if (const std::optional<TextEncoding> encoding = status.encodingRead())
        text += std::string(" (") + encodingName(*encoding) + ")";
    text += ": " + std::to_string(status.rowsDelivered()) + " delivered, " +
            std::to_string(status.rowsPassedOver()) + " passed over\n";
    const std::vector<VLReplayStatus::PassedOverLine> lines = status.passedOverLines();
    for (const VLReplayStatus::PassedOverLine& line : lines)
        text += "  " + path + ":" + std::to_string(line.line) + ": " + line.reason + "\n";
    // The list can hold fewer lines than were passed over: with 12 passed over and 5 listed, this
    // adds "and 7 more". The comparison also keeps the unsigned subtraction from wrapping.
    if (status.rowsPassedOver() > lines.size())
        text +=
            "  and " + std::to_string(status.rowsPassedOver() - lines.size()) + " more lines passed over\n";
    const VLReplayStatus::TimeOrder order = status.timeOrder();
    if (order.rowsBehind > 0) {
        char line[320];
        std::snprintf(
            line, sizeof line,
            "  %llu %s out of time order, the first at %s:%zu, stamped %.3f s before line %zu: rows "
            "play in file order, so %s came at once after the row above it\n",
            static_cast<unsigned long long>(order.rowsBehind), order.rowsBehind == 1 ? "row" : "rows",
            path.c_str(), order.firstBehindLine, order.behind_ms / 1000.0, order.aheadLine,
            order.rowsBehind == 1 ? "it" : "each");
        text += line;
    }
    return text;
}

std::optional<std::vector<VelnoraCpp::MercatorZone>> loadSimulatorPath(const std::string& path,
                                                                       std::string& error) {
    // Used for both the column check and the id check, so either error shows the same expected
    // row.
    constexpr const char* kRow = "x,y,property id,building id,floor id";
    const std::optional<std::vector<NumberRow>> lines = readNumberRows(path, 5, kRow, error);
    if (!lines) return std::nullopt;
    std::vector<VelnoraCpp::MercatorZone> points;
    for (const NumberRow& line : *lines) {
        const std::vector<double>& v = line.values;
        // The ids arrive as doubles; without this check the casts below would cut 3.7 to 3, and a
        // value out of range would be undefined behaviour.
        if (!isInt32(v[2]) || !isInt32(v[3]) || !isInt32(v[4])) {
            error = path + ":" + std::to_string(line.line) + ": expected \"" + kRow + "\"";
            return std::nullopt;
        }
        // The file has the coordinates first, the constructor the ids: "10.5,20,7,3,1" becomes (7,
        // 3, 1, 10.5, 20).
        points.emplace_back(static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3]),
                            static_cast<int32_t>(v[4]), v[0], v[1]);
    }
    // readNumberRows() accepts a file without rows, so an empty path has to be refused here.
    if (points.empty()) {
        error = path + ": no path points";
        return std::nullopt;
    }
    return points;
}

// `modifier` must be above zero, since it divides. A path of fewer than two points has no segment
// and gives 0.
double simulatorWalk_ms(const std::vector<VelnoraCpp::MercatorZone>& path, double modifier) {
    // A factor that is zero or negative is replaced by 1, leaving map distances as they are.
    const double scale =
        VelnoraCpp::Current::map_to_real_scf.load() > 0 ? VelnoraCpp::Current::map_to_real_scf.load() : 1.0f;
    double total_ms = 0.0;
    for (size_t i = 1; i < path.size(); ++i) {
        const double metres =
            std::hypot(path[i].getX() - path[i - 1].getX(), path[i].getY() - path[i - 1].getY()) * scale;
        // With a scale of 1 and a modifier of 2, an 11 m segment takes 1000 * 11 / 2.2 = 5000 ms,
        // plus 1000, so 6000 ms. The addition applies per segment, so a path cut into more points
        // gives a longer time for the same distance.
        total_ms += 1000.0 * metres / (1.1 * modifier) + 1000.0;  // a frame's rounding at most
    }
    return total_ms;
}

}  // namespace Velnora::Tools

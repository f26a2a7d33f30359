#include "tools/velnora/ReplaySources.h"

#include <cmath>
#include <cstdio>

#include "bridge/testing/VLVelnoraBleAdsHocTest.h"
#include "bridge/testing/VLVelnoraSensorsTest.h"
#include "bridge/testing/VLVelnoraTestingKey.h"
#include "bridge/testing/VLVelnoraWirelessTest.h"
#include "engine/core/Current.h"
#include "tools/velnora/FacadeIntake.h"
#include "tools/velnora/RecordedText.h"

namespace Velnora::Tools {

ReplaySources::ReplaySources(VelnoraCpp::VelnoraPositioningCpp& facade, const RecordingFiles& files)
    : intake_(std::make_unique<FacadeIntake>(facade)) {
    VLVelnoraTestingKey::reset();
    sensors_ = std::make_unique<VLVelnoraSensorsTest>(intake_.get(), files.sensors);
    wireless_ = std::make_unique<VLVelnoraWirelessTest>(intake_.get(), files.radio);
    peers_ =
        std::make_unique<VLVelnoraBleAdsHocTest>(intake_.get(), files.peers ? *files.peers : files.radio);
}

// The replays stop and join their readers before the intake goes.
ReplaySources::~ReplaySources() {
    peers_.reset();
    wireless_.reset();
    sensors_.reset();
}

VelnoraCpp::InertialSensorCallback* ReplaySources::inertial() { return sensors_.get(); }
VelnoraCpp::WirelessCallback* ReplaySources::wireless() { return wireless_.get(); }
VelnoraCpp::BleAdHocCallback* ReplaySources::peers() { return peers_.get(); }

std::optional<double> ReplaySources::recordingOffset_ms() const {
    if (!VLVelnoraTestingKey::isSet()) return std::nullopt;
    return VLVelnoraTestingKey::getOffset() * 1000.0;
}

bool ReplaySources::finished(double now_ms) const {
    if (!sensors_->readersFinished()) {
        // The engine asks for motion data only once a location fix has placed it on a property. When it
        // never has, the replay is over once the time has passed the radio recording's last row.
        if (sensors_->anyReaderStarted()) return false;
        const std::optional<double> offset_ms = recordingOffset_ms();
        const std::optional<double> last_ms = wireless_->lastRowTime_ms();
        if (!offset_ms || !last_ms || now_ms < *last_ms + *offset_ms) return false;
    }
    for (const VLReplayStatus* status : {static_cast<const VLReplayStatus*>(wireless_.get()),
                                         static_cast<const VLReplayStatus*>(peers_.get())}) {
        if (status->anyReaderStarted() && !status->readersFinished()) return false;
    }
    return true;
}

std::optional<double> ReplaySources::lastSensorRow_ms() const { return sensors_->lastRowTime_ms(); }

uint64_t ReplaySources::rowsDelivered() const {
    return sensors_->rowsDelivered() + wireless_->rowsDelivered() + peers_->rowsDelivered();
}

std::string ReplaySources::summary() const {
    char text[512];
    const FacadeIntake::Counts c = intake_->counts();
    std::snprintf(
        text, sizeof text,
        "sensor rows: %llu delivered, %llu passed over\n"
        "radio rows: %llu delivered, %llu passed over\n"
        "peer rows: %llu delivered\n"
        "engine fed: %zu motion samples, %zu Wi-Fi scans, %zu BLE scans, %zu fixes, %zu connectivity "
        "changes, %zu peer advertisements\n",
        static_cast<unsigned long long>(sensors_->rowsDelivered()),
        static_cast<unsigned long long>(sensors_->rowsPassedOver()),
        static_cast<unsigned long long>(wireless_->rowsDelivered()),
        static_cast<unsigned long long>(wireless_->rowsPassedOver()),
        static_cast<unsigned long long>(peers_->rowsDelivered()), c.sensors, c.wifiScans, c.bleScans, c.fixes,
        c.connectivity, c.peers);
    return text;
}

std::optional<std::vector<VelnoraCpp::MercatorZone>> loadSimulatorPath(const std::string& path,
                                                                       std::string& error) {
    constexpr const char* kRow = "x,y,property id,building id,floor id";
    const std::optional<std::vector<NumberRow>> lines = readNumberRows(path, 5, kRow, error);
    if (!lines) return std::nullopt;
    std::vector<VelnoraCpp::MercatorZone> points;
    for (const NumberRow& line : *lines) {
        const std::vector<double>& v = line.values;
        if (!isInt32(v[2]) || !isInt32(v[3]) || !isInt32(v[4])) {
            error = path + ":" + std::to_string(line.line) + ": expected \"" + kRow + "\"";
            return std::nullopt;
        }
        points.emplace_back(static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3]),
                            static_cast<int32_t>(v[4]), v[0], v[1]);
    }
    if (points.empty()) {
        error = path + ": no path points";
        return std::nullopt;
    }
    return points;
}

double simulatorWalk_ms(const std::vector<VelnoraCpp::MercatorZone>& path, double modifier) {
    const double scale =
        VelnoraCpp::Current::map_to_real_scf.load() > 0 ? VelnoraCpp::Current::map_to_real_scf.load() : 1.0f;
    double total_ms = 0.0;
    for (size_t i = 1; i < path.size(); ++i) {
        const double metres =
            std::hypot(path[i].getX() - path[i - 1].getX(), path[i].getY() - path[i - 1].getY()) * scale;
        total_ms += 1000.0 * metres / (1.1 * modifier) + 1000.0;  // a frame's rounding at most
    }
    return total_ms;
}

}  // namespace Velnora::Tools

#include "tools/velnora/ReplaySources.h"

#include <cmath>
#include <cstdio>
#include <fstream>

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

bool ReplaySources::finished() const {
    if (!sensors_->readersFinished()) return false;
    for (const VLReplayStatus* status : {static_cast<const VLReplayStatus*>(wireless_.get()),
                                         static_cast<const VLReplayStatus*>(peers_.get())}) {
        if (status->anyReaderStarted() && !status->readersFinished()) return false;
    }
    return true;
}

std::optional<double> ReplaySources::lastSensorRow_ms() const { return sensors_->lastRowTime_ms(); }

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
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::vector<VelnoraCpp::MercatorZone> points;
    std::string line;
    size_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string_view> fields = splitFields(line);
        std::optional<double> values[5];
        bool ok = fields.size() == 5;
        for (size_t i = 0; ok && i < 5; ++i) {
            values[i] = strictNumber(fields[i]);
            ok = values[i].has_value() &&
                 (i < 2 || (*values[i] == std::floor(*values[i]) && std::fabs(*values[i]) <= 2147483647.0));
        }
        if (!ok) {
            error =
                path + ":" + std::to_string(number) + ": expected \"x,y,property id,building id,floor id\"";
            return std::nullopt;
        }
        points.emplace_back(static_cast<int32_t>(*values[2]), static_cast<int32_t>(*values[3]),
                            static_cast<int32_t>(*values[4]), *values[0], *values[1]);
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

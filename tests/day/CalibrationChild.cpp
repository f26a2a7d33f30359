#include "tests/day/CalibrationChild.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "bridge/data/VLPosition.h"
#include "bridge/data/VLZone.h"
#include "bridge/tag/VLTag.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "bridge/wrapper/VLVelnoraLibCppProperties.h"
#include "engine/calibration/modules/CalibrationManager.h"
#include "engine/core/params/MqttParams.h"
#include "engine/utils/tools/EngineClock.h"
#include "sdk/api/doors/CalibrationManager.h"
#include "sdk/utility/DeveloperSettings.h"
#include "tests/day/ChildProcess.h"
#include "tests/day/SdkChild.h"

namespace Velnora::Day {

namespace {

using namespace std::chrono_literals;

// The engine time the start of the session may take (it loads the building's calibration data), and
// the engine time between two connection attempts of the SDK's MQTT client.
constexpr int64_t kLongestSessionStart_ms = 600000;
constexpr int32_t kReconnectInterval_ms = 2000;
// The clock moves this much engine time per step, with this much real time between steps, so that the
// client's reconnect interval passes in a fifth of a second.
constexpr auto kStep = 100ms;
constexpr auto kPause = 10ms;

std::string number(int64_t value) { return std::to_string(value); }

// Starts the calibration session at the plan's floor through the SDK's calibration door, on a thread of
// its own while this one keeps the clock moving (the session's start loads map data and waits for it);
// whether it started.
bool startSession(VelnoraCpp::ManualClock& clock, const CalibrationPlan& plan) {
    const auto zone =
        VLZone::initWithPropertyId_buildingId_floorId(plan.propertyId, plan.buildingId, plan.floorId);
    const auto tag =
        VLTag::initWithName_tagId_position("day survey", 1, VLPosition::initWithZone_loc(zone, nullptr));
    std::atomic<bool> finished{false};
    std::atomic<bool> started{false};
    std::thread starter([&] {
        started = CalibrationManager::shared()->startCalibration(tag);
        finished = true;
    });
    const int64_t limit_ms = nowOf(clock) + kLongestSessionStart_ms;
    while (!finished.load() && nowOf(clock) < limit_ms) {
        clock.advance(kStep);
        std::this_thread::sleep_for(kPause);
    }
    // A start that did not finish in time still holds the thread: the process ends without it.
    if (!finished.load()) {
        starter.detach();
        return false;
    }
    starter.join();
    return started.load();
}

}  // namespace

UpdateHexagon updateHexagon(int32_t index) { return {index, 0}; }

std::vector<std::string> calibrationChildArguments(const CalibrationPlan& plan) {
    return {"--calibration-child",
            "--sandbox",
            plan.sandbox,
            "--server",
            plan.serverUrl,
            "--broker-port",
            number(plan.brokerPort),
            "--zone",
            number(plan.propertyId) + ":" + number(plan.buildingId) + ":" + number(plan.floorId),
            "--updates",
            number(plan.updates),
            "--start",
            number(plan.start_ms),
            "--timeout",
            number(plan.requestTimeout_ms),
            "--report-fd",
            number(plan.reportFd),
            "--command-fd",
            number(plan.commandFd)};
}

bool readCalibrationChildArguments(const std::vector<std::string>& arguments, CalibrationPlan& plan) {
    const std::map<std::string, std::function<bool(const std::string&)>> readers = {
        {"--sandbox", [&](const std::string& value) { return !(plan.sandbox = value).empty(); }},
        {"--server", [&](const std::string& value) { return !(plan.serverUrl = value).empty(); }},
        {"--broker-port", [&](const std::string& value) { return (plan.brokerPort = std::stoi(value)) > 0; }},
        {"--zone",
         [&](const std::string& value) {
             return std::sscanf(value.c_str(), "%d:%d:%d", &plan.propertyId, &plan.buildingId,
                                &plan.floorId) == 3;
         }},
        {"--updates", [&](const std::string& value) { return (plan.updates = std::stoi(value)) >= 0; }},
        {"--start", [&](const std::string& value) { return (plan.start_ms = std::stoll(value)) > 0; }},
        {"--timeout",
         [&](const std::string& value) { return (plan.requestTimeout_ms = std::stoi(value)) > 0; }},
        {"--report-fd", [&](const std::string& value) { return (plan.reportFd = std::stoi(value)) >= 0; }},
        {"--command-fd", [&](const std::string& value) { return (plan.commandFd = std::stoi(value)) >= 0; }},
    };
    // arguments[0] is the program, arguments[1] "--calibration-child".
    if (arguments.size() % 2 != 0) return false;
    for (size_t i = 2; i + 1 < arguments.size(); i += 2) {
        const auto reader = readers.find(arguments[i]);
        if (reader == readers.end() || !reader->second(arguments[i + 1])) return false;
    }
    return !plan.sandbox.empty() && !plan.serverUrl.empty() && plan.brokerPort > 0;
}

void runCalibrationChild(const CalibrationPlan& plan) {
    const int fd = plan.reportFd;
    prepareHost(plan.sandbox, plan.serverUrl, plan.requestTimeout_ms);
    VelnoraCpp::MqttSettings mqtt;
    mqtt.host = "127.0.0.1";
    mqtt.port = plan.brokerPort;
    mqtt.reconnect_interval_ms = kReconnectInterval_ms;
    VelnoraCpp::MqttParams::set(mqtt);
    DeveloperSettings::shared()->setCalibrationMode(true);

    VelnoraCpp::ManualClock clock(static_cast<double>(plan.start_ms));
    startSdk(clock, fd);
    if (!startSession(clock, plan)) failChild(fd, 1, "the calibration session did not start");
    const auto holder = VLVelnoraLib::sharedInstance()->shared();
    VelnoraCpp::CalibrationManager* const calibration =
        holder != nullptr ? holder->cpp->getCalibrationManager() : nullptr;
    if (calibration == nullptr || !calibration->hasMqttClient())
        failChild(fd, 1, "the engine runs no calibration manager with an MQTT client");
    report(fd, "calibrating " + calibration->getTopic());

    fcntl(plan.commandFd, F_SETFL, O_NONBLOCK);
    std::string pending;
    bool ended = false;
    for (int64_t step = 0; !ended; ++step) {
        clock.advance(kStep);
        std::this_thread::sleep_for(kPause);
        if (step % 10 == 0) report(fd, "progress 0 " + number(nowOf(clock)));
        for (const std::string& command : readLines(plan.commandFd, pending))
            ended = ended || command == "end";
    }
    for (int32_t index = 0; index < plan.updates; ++index) {
        const UpdateHexagon hexagon = updateHexagon(index);
        const int32_t count = calibration->getCalibrationHex(plan.floorId, hexagon.x, hexagon.y).getNumWifi();
        report(fd, "applied " + number(index) + " " + number(count));
    }
    report(fd, "done");
    std::fflush(nullptr);
    // The process ends with the SDK's threads still standing, as a host that is done ends.
    _exit(0);
}

}  // namespace Velnora::Day

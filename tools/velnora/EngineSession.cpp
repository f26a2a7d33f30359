#include "tools/velnora/EngineSession.h"

#include <unistd.h>

#include <cstdio>
#include <thread>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/dev-tools/visualization/models/DeveloperOptionParams.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/tools/SerialScheduler.h"
#include "engine/utils/tools/TimeHelper.h"

namespace Velnora::Tools {

EngineSession::EngineSession(VenueDirectory& venue, TrackRecorder& track, const SessionOptions& options)
    : venue_(venue), options_(options) {
    if (options_.pace != Pace::Wall) clock_.emplace(kManualStartUnix_ms);
    // A fast replay runs the engine's threads one at a time in an order fixed by the recording, so its
    // result does not depend on the machine or its load.
    if (options_.pace == Pace::Fast) VelnoraCpp::SerialScheduler::setEnabled(true);
    if (options_.seed) VelnoraCpp::RandomSeed::fixForTesting(*options_.seed);
    if (options_.threads) VelnoraCpp::Current::thread_limit.store(*options_.threads);
    wallStart_ = std::chrono::steady_clock::now();
    engineStart_ = VelnoraCpp::EngineClock::now();

    facade_ = std::make_unique<VelnoraCpp::VelnoraPositioningCpp>();
    const VelnoraCpp::SerialScheduler::Turn turn;
    facade_->setDeviceType(VelnoraCpp::Common::DEVICE_ANDROID, "0-" + VelnoraCpp::Current::generateUID(),
                           "12");
    facade_->setParams(VelnoraCpp::DeveloperOptionParams());
    facade_->setInitializationCallback(&track);
    facade_->setDatabaseCallback(&venue);
    facade_->setNetworkCallback(&venue);
    facade_->setPositioningCallback(&track);
    facade_->setBearingCallback(&track);
}

EngineSession::~EngineSession() {
    stop();
    facade_.reset();
    VelnoraCpp::EngineClock::waitUntilIdle();
    VelnoraCpp::SerialScheduler::setEnabled(false);
    VelnoraCpp::RandomSeed::fixForTesting(std::nullopt);
    VelnoraCpp::Current::thread_limit.store(0);
}

void EngineSession::setSources(VelnoraCpp::InertialSensorCallback* inertial,
                               VelnoraCpp::WirelessCallback* wireless, VelnoraCpp::BleAdHocCallback* peers) {
    const VelnoraCpp::SerialScheduler::Turn turn;
    facade_->setInertialSensorCallback(inertial);
    facade_->setWirelessCallback(wireless);
    facade_->setBleAdHocCallback(peers);
}

// Each facade call that posts engine work from this thread runs in a turn of the serial scheduler (a
// no-op when it is off), so that the work it posts keeps its place in the order; the turn ends before
// the clock is advanced.
void EngineSession::startPositioning() {
    {
        const VelnoraCpp::SerialScheduler::Turn turn;
        facade_->initialize();
    }
    pass(std::chrono::milliseconds(0));
    loadVenueMaps();
    startLocationServices();
}

void EngineSession::startSimulator(const std::vector<VelnoraCpp::MercatorZone>& path,
                                   float walkSpeedModifier) {
    {
        const VelnoraCpp::SerialScheduler::Turn turn;
        facade_->initializeSimulator(path, walkSpeedModifier);
    }
    pass(std::chrono::milliseconds(0));
    loadVenueMaps();
    startLocationServices();
}

void EngineSession::loadVenueMaps() {
    {
        const VelnoraCpp::SerialScheduler::Turn turn;
        VelnoraCpp::MapDataManager* maps = facade_->getMapDataManager();
        if (maps != nullptr) {
            for (const auto& [buildingId, data] : venue_.contents().buildings)
                maps->getOrDownloadBuildingDataUi(buildingId);
        }
    }
    pass(std::chrono::milliseconds(0));
}

void EngineSession::startLocationServices() {
    {
        const VelnoraCpp::SerialScheduler::Turn turn;
        facade_->startLocationServices();
    }
    pass(std::chrono::milliseconds(0));
}

double EngineSession::now_ms() { return VelnoraCpp::TimeHelper::unixTime_ms(); }

void EngineSession::pass(std::chrono::milliseconds length) {
    switch (options_.pace) {
        case Pace::Fast:
            clock_->advance(length);
            break;
        case Pace::Scaled: {
            // Follow the wall clock `speed` times as fast, in steps of at most 10 ms of wall time.
            const auto target = VelnoraCpp::EngineClock::now() + length;
            while (VelnoraCpp::EngineClock::now() < target) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                const auto wall = std::chrono::steady_clock::now() - wallStart_;
                const auto paced =
                    engineStart_ +
                    std::chrono::duration_cast<VelnoraCpp::EngineClock::duration>(wall * options_.speed);
                clock_->advanceTo(std::min(paced, target));
            }
            break;
        }
        case Pace::Wall:
            std::this_thread::sleep_for(length);
            break;
    }
}

bool EngineSession::runUntil(const std::function<bool(double)>& done, std::chrono::seconds limit,
                             const std::function<std::string()>& progress) {
    const auto engineDeadline = VelnoraCpp::EngineClock::now() + limit;
    const bool terminal = options_.progress && isatty(STDERR_FILENO) == 1;
    bool printed = false;
    auto nextPrint = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!done(now_ms())) {
        if (VelnoraCpp::EngineClock::now() >= engineDeadline) {
            if (printed) std::fputc('\n', stderr);
            return false;
        }
        pass(std::chrono::seconds(1));
        if (terminal && progress && std::chrono::steady_clock::now() >= nextPrint) {
            std::fprintf(stderr, "\r%s", progress().c_str());
            printed = true;
            nextPrint = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        }
    }
    if (printed) std::fputc('\n', stderr);
    return true;
}

void EngineSession::stop() {
    if (!facade_) return;
    {
        const VelnoraCpp::SerialScheduler::Turn turn;
        facade_->stopLocationServices();
    }
    if (clock_) {
        clock_->advance(std::chrono::milliseconds(0));
    } else {
        VelnoraCpp::EngineClock::waitUntilIdle();
    }
}

}  // namespace Velnora::Tools

#include "tools/velnora/EngineSession.h"

#include <unistd.h>

#include <cstdio>
#include <thread>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLPosition.h"
#include "bridge/data/VLZone.h"
#include "bridge/testing/VLVelnoraLibTesting.h"
#include "bridge/testing/VLVelnoraTestingKey.h"
#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/dev-tools/visualization/models/DeveloperOptionParams.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/tools/SerialScheduler.h"
#include "engine/utils/tools/TimeHelper.h"
#include "platform/PlatformSandbox.h"
#include "platform/UserDefaults.h"
#include "sdk/api/BridgeVelnoraCoreSyncApi.h"
#include "sdk/api/VenueMapDataStore.h"
#include "sdk/utility/VLSettingUtils.h"
#include "tools/velnora/ReplayBridgeServices.h"

namespace Velnora::Tools {

EngineSession::EngineSession(VenueDirectory& venue, TrackRecorder& track, const SessionOptions& options)
    : venue_(venue), options_(options) {
    prepare();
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

namespace {

int32_t engineId(int64_t id) { return static_cast<int32_t>(id); }

}  // namespace

EngineSession::EngineSession(VenueDirectory& venue, TrackRecorder& track, const SessionOptions& options,
                             const RecordingFiles& recordings)
    : venue_(venue), options_(options) {
    prepare();
    // The bridge's platform files (the device's vendor identifier) go to a sandbox of the session's own,
    // not into the folder the command runs in.
    sandbox_.emplace();
    if (!sandbox_->path().empty()) PlatformSandbox::setRoot(sandbox_->path());
    // The bridge's switches come from the SDK's settings, which stay in memory here: nothing is written.
    services_ = std::make_shared<ReplayBridgeServices>();
    VLBridgeServices::install(services_);
    UserDefaults::standard().setBool(
        std::string(VLSettingUtils::raw(VLSettingUtils::Key::debugTestModuleEnable)), true);
    VLVelnoraTestingKey::reset();
    VLVelnoraLibTesting::setRecordings({recordings.sensors, recordings.radio, recordings.peers});

    store_ = venue.store();
    const std::shared_ptr<BridgeVelnoraCoreSyncApi> api = BridgeVelnoraCoreSyncApi::shared();
    api->setMapDataStore(store_);
    api->setStartupHandlers({[&track] { track.recordInitialisation("success"); },
                             [&track](EnumSdkError error) {
                                 track.recordInitialisation("failure " +
                                                            std::to_string(static_cast<int64_t>(error)));
                             },
                             {}});
    BridgeVelnoraCoreSyncApi::PositionHandlers positions;
    positions.onPositionChange = [&track](const std::shared_ptr<VLPosition>& position) {
        if (!position || !position->zone() || !position->loc()) return;
        track.recordPosition(position->loc()->x(), position->loc()->y(),
                             engineId(position->zone()->floorId()), engineId(position->zone()->buildingId()),
                             position->accuracy());
    };
    positions.setPositionVisibility = [&track](bool visible) { track.recordVisibility(visible); };
    api->setPositionHandlers(std::move(positions));
    BridgeVelnoraCoreSyncApi::HeadingHandlers headings;
    headings.onFusedUserHeadingChanged = [&track](double heading) { track.recordFusedHeading(heading); };
    api->setHeadingHandlers(std::move(headings));
    BridgeVelnoraCoreSyncApi::install();

    // Each run of the command gets a bridge of its own (its tests run several in one process).
    VLVelnoraLib::resetSharedInstanceForTesting();
    bridge_ = std::dynamic_pointer_cast<VLVelnoraLibTesting>(VLVelnoraLib::sharedInstance());
}

void EngineSession::prepare() {
    if (options_.pace != Pace::Wall) clock_.emplace(kManualStartUnix_ms);
    // A fast replay runs the engine's threads one at a time in an order fixed by the recording, so its
    // result does not depend on the machine or its load.
    if (options_.pace == Pace::Fast) VelnoraCpp::SerialScheduler::setEnabled(true);
    if (options_.seed) VelnoraCpp::RandomSeed::fixForTesting(*options_.seed);
    if (options_.threads) VelnoraCpp::Current::thread_limit.store(*options_.threads);
    wallStart_ = std::chrono::steady_clock::now();
    engineStart_ = VelnoraCpp::EngineClock::now();
}

VelnoraCpp::VelnoraPositioningCpp& EngineSession::facade() {
    return bridge_ ? *bridge_->shared()->cpp : *facade_;
}

EngineSession::~EngineSession() {
    stop();
    facade_.reset();
    if (bridge_) {
        // The testing bridge stops its replays and its facade goes before its adapters; then the SDK's
        // handlers, which write into the track recorder, are taken down.
        bridge_.reset();
        VLVelnoraLib::resetSharedInstanceForTesting();
        const std::shared_ptr<BridgeVelnoraCoreSyncApi> api = BridgeVelnoraCoreSyncApi::shared();
        api->setStartupHandlers({});
        api->setPositionHandlers({});
        api->setHeadingHandlers({});
        api->setMapDataStore(nullptr);
        VLBridgeServices::install(nullptr);
        if (sandbox_) {
            PlatformSandbox::reset();
            sandbox_.reset();
        }
    }
    VelnoraCpp::EngineClock::waitUntilIdle();
    VelnoraCpp::SerialScheduler::setEnabled(false);
    VelnoraCpp::RandomSeed::fixForTesting(std::nullopt);
    VelnoraCpp::Current::thread_limit.store(0);
}

void EngineSession::setSources(VelnoraCpp::InertialSensorCallback* inertial,
                               VelnoraCpp::WirelessCallback* wireless, VelnoraCpp::BleAdHocCallback* peers) {
    const VelnoraCpp::SerialScheduler::Turn turn;
    facade().setInertialSensorCallback(inertial);
    facade().setWirelessCallback(wireless);
    facade().setBleAdHocCallback(peers);
}

// Each facade call that posts engine work from this thread runs in a turn of the serial scheduler (a
// no-op when it is off), so that the work it posts keeps its place in the order; the turn ends before
// the clock is advanced.
void EngineSession::startPositioning() {
    {
        const VelnoraCpp::SerialScheduler::Turn turn;
        if (bridge_) {
            // The command shows the fused heading beside each position, which the testing set-up leaves
            // out: the bridge's own heading adapter is registered for it.
            const auto holder = bridge_->shared();
            holder->cpp->setBearingCallback(holder->bearing.get());
            bridge_->setupNow();
        } else {
            facade_->initialize();
        }
    }
    pass(std::chrono::milliseconds(0));
    loadVenueMaps();
    startLocationServices();
}

void EngineSession::startSimulator(const std::vector<VelnoraCpp::MercatorZone>& path,
                                   float walkSpeedModifier) {
    {
        const VelnoraCpp::SerialScheduler::Turn turn;
        facade().initializeSimulator(path, walkSpeedModifier);
    }
    pass(std::chrono::milliseconds(0));
    loadVenueMaps();
    startLocationServices();
}

void EngineSession::loadVenueMaps() {
    {
        const VelnoraCpp::SerialScheduler::Turn turn;
        VelnoraCpp::MapDataManager* maps = facade().getMapDataManager();
        if (maps != nullptr) {
            for (const auto& [buildingId, data] : venue_.listing().buildings)
                maps->getOrDownloadBuildingDataUi(buildingId);
        }
    }
    pass(std::chrono::milliseconds(0));
}

void EngineSession::startLocationServices() {
    {
        const VelnoraCpp::SerialScheduler::Turn turn;
        if (bridge_) {
            bridge_->startLocationServices();
        } else {
            facade_->startLocationServices();
        }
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
    if (!facade_ && !bridge_) return;
    {
        const VelnoraCpp::SerialScheduler::Turn turn;
        if (bridge_) {
            bridge_->stopLocationServices();
        } else {
            facade_->stopLocationServices();
        }
    }
    if (clock_) {
        clock_->advance(std::chrono::milliseconds(0));
    } else {
        VelnoraCpp::EngineClock::waitUntilIdle();
    }
}

}  // namespace Velnora::Tools

// The floor detector takes whatever the processing stages and the controller hand it: smoothed Wi-Fi
// and BLE lists, fingerprint positions, floor changes from dead reckoning, the connected access point,
// beacon hits, peer, satellite and platform positions, user input and building entrances, with any floor
// id, probability, accuracy and time (times may run backwards). Arbitrary bytes become a sequence of
// those inputs, handed to the entry points of a real FloorDetectorFusion for building 1 of the standard
// test venue; the engine runs on a manual clock. Nothing may crash, and every floor the detector asks the
// particle filter to start on, like Current::floor_id afterwards, is a floor of building 1 (or none).
//
// Input: one byte of setup flags (bit 0 a zone checker that reports a running filter, bit 1 a phone
// without barometer, bit 2 a height change in progress of the float that follows); then up to 64 inputs,
// each one selector byte (the kind) and the kind's values:
//   0 smoothed Wi-Fi and 1 smoothed BLE: a byte count (up to 8), each a byte transmitter selector (the
//     venue's, an unknown, an empty or a long BSSID) and floats mean and variance; a double time offset;
//   2 Wi-Fi and 3 BLE fingerprint positions: a byte count (up to 4 floors), each a byte floor selector and
//     floats x, y, variance x, variance y, covariance, floor probability;
//   4 floor change: bytes direction and candidate count (up to 3), floats start and end offsets (ms) and
//     height; each candidate bytes from and to floor selectors, a float probability, a byte transition
//     selector (none, or one of the building's transitions) and floats for the stairs, escalator and
//     elevator kinds; then bytes for a started and an ended event;
//   5 connected access point: a byte transmitter selector, a byte connected flag;
//   6 beacon hits: a byte floor selector, bytes cluster and hits, floats x, y, accuracy;
//   7 peer position: a byte floor selector, floats x, y, accuracy, a 32-bit attenuation;
//   8 satellite fix: floats x, y, accuracy, a byte floor selector (or none);
//   9 platform position: a byte floor selector, floats x, y, accuracy;
//   10 user input: a byte floor selector, a byte reliable flag, floats x, y, accuracy;
//   11 building entrance: a byte floor selector, floats x, y, accuracy;
//   12 barometer sampling frequency: a float.
// After every input the queues are drained and the clock moves on by a 16-bit number of milliseconds.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/Zone.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetectorFusion.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/AlgorithmInitializationEvent.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmInitializationListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmZoneChecker.h"
#include "engine/data-processing/beacon-proximity/models/BeaconPosition.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChange.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeDetail.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeValidity.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/StableHeightChangeEvent.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-processing/wifi-connectivity/models/ConnectedAccessPointInfo.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "engine/data-sources/assisted-positioning/models/SelectNearbyEntityList.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationRequest.h"
#include "engine/data-sources/interfaces/IAssistedPositioningRequests.h"
#include "engine/data-sources/signals/wifi-connectivity/models/WifiConnectivityState.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/map-data/models/building/BuildingAccessPointInfos.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingTransitions.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/PositionInput.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/PFVenueSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace {

using namespace VelnoraCpp;
using TestSupport::StandardVenue;

void checkAt(bool condition, int line) {
    if (!condition) {
        std::fprintf(stderr, "floor_detection: check failed at line %d\n", line);
        std::abort();
    }
}
#define check(condition) checkAt((condition), __LINE__)

bool isBuildingFloor(int32_t floorId) {
    return floorId == StandardVenue::kB1Floor0 || floorId == StandardVenue::kB1Floor1 ||
           floorId == StandardVenue::kB1Floor2;
}

// Checks every initialisation the detector asks for, on the detector's queue, and answers its zone
// questions as the controller would.
class ControllerChecker : public OnAlgorithmInitializationListener, public OnAlgorithmZoneChecker {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onAlgorithmInitialization(const AlgorithmInitializationEvent& event) override {
        check(isBuildingFloor(event.zone.getFloorId()));
        check(event.zone.getBuildingId() == StandardVenue::kBuilding1);
        check(std::isfinite(event.accuracy.getX()) && std::isfinite(event.accuracy.getY()));
        check(std::isfinite(event.accuracy.getAccuracy()));
        if (event.heading) check(std::isfinite(event.heading->getHeading()));
        lastFloor = event.zone.getFloorId();
    }
    std::shared_ptr<const IZone> getAlgorithmZone() const override {
        if (!running || lastFloor < 0) return nullptr;
        return std::make_shared<Zone>(StandardVenue::kPropertyId, StandardVenue::kBuilding1, lastFloor);
    }
    bool running = false;
    int32_t lastFloor = -1;
};

class RequestSink : public IAssistedPositioningRequests {
  public:
    void requestZoneChangeConfirmation(std::shared_ptr<ZoneChangeConfirmationRequest> request) override {
        check(request != nullptr);
    }
    void requestSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList> list) override {
        check(list != nullptr);
    }
};

// The floors an input may name: the building's, another building's, unknown ones and none.
constexpr int kFloors[] = {StandardVenue::kB1Floor0,
                           StandardVenue::kB1Floor1,
                           StandardVenue::kB1Floor2,
                           StandardVenue::kB2Floor0,
                           99,
                           0,
                           -1};
int nextFloor(fuzz::FuzzInput& input) {
    return kFloors[input.selector(sizeof(kFloors) / sizeof(kFloors[0]))];
}

struct Venue {
    Venue() {
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        Current::thread_limit = 1;
        venue = TestSupport::standardVenue();
        building = TestSupport::installVenueBuildingPos(*venue, StandardVenue::kBuilding1);
        if (building != nullptr && building->getBuildingTransitions() != nullptr) {
            for (const auto& [id, transition] : building->getBuildingTransitions()->getTransitions())
                transitions.push_back(transition);
        }
        if (building != nullptr && building->getBuildingAccessPointInfos() != nullptr) {
            for (const auto& [bssid, info] :
                 building->getBuildingAccessPointInfos()->getAccessPointInfoMap()) {
                bssids.push_back(bssid);
                accessPoints.push_back(info);
            }
        }
        Current::session_start_time = TimeHelper::unixTime_ms() - 60000.0;
        Current::location_services_start_time = TimeHelper::unixTime_ms() - 60000.0;
    }
    // First: every timer and queue below runs on it.
    ManualClock clock{1796083200000.0};
    std::unique_ptr<TestSupport::VenueBuilder> venue;
    std::shared_ptr<BuildingDataPos> building;
    std::vector<std::shared_ptr<Transition>> transitions;
    std::vector<std::string> bssids;
    std::vector<std::shared_ptr<AccessPointInfo>> accessPoints;
};

Venue& venue() {
    static Venue* const instance = new Venue();
    return *instance;
}

std::string nextBssid(fuzz::FuzzInput& input, const Venue& v) {
    const uint8_t pick = input.next<uint8_t>();
    const size_t known = v.bssids.size();
    if (known > 0 && pick < 200) return v.bssids[pick % known];
    switch (pick % 4) {
        case 0:
            return "";
        case 1:
            return std::string(300, 'f');
        case 2:
            return "02:00:00:09:09:09";
        default:
            return "%s%n%x";
    }
}

std::vector<std::shared_ptr<RssData>> nextRss(fuzz::FuzzInput& input, const Venue& v, Common::RssType type) {
    std::vector<std::shared_ptr<RssData>> rss;
    const int count = input.next<uint8_t>() % 9;
    for (int i = 0; i < count; ++i) {
        std::string bssid = nextBssid(input, v);
        const float mean = input.next<float>();
        const float variance = input.next<float>();
        rss.push_back(std::make_shared<RssData>(type, std::move(bssid), "VelnoraNet", mean, variance, 3));
    }
    return rss;
}

std::shared_ptr<const PointAccuracy> nextPoint(fuzz::FuzzInput& input) {
    auto point = std::make_shared<PointAccuracy>(input.next<float>(), input.next<float>(), 0.0F, 0.0F, 0.0F);
    point->setAccuracy(input.next<float>());
    return point;
}

FloorChange nextFloorChange(fuzz::FuzzInput& input, const Venue& v) {
    const auto direction =
        static_cast<FloorChange::Direction>(static_cast<int>(input.next<uint8_t>() % 3) - 1);
    const int candidates = input.next<uint8_t>() % 4;
    const double now = TimeHelper::unixTime_ms();
    const double start = now + input.next<float>();
    const double end = now + input.next<float>();
    FloorChange change(direction, start, end, input.next<float>());
    for (int i = 0; i < candidates; ++i) {
        const int from = nextFloor(input);
        const int to = nextFloor(input);
        auto detail =
            std::make_shared<FloorChangeDetail>(from, from % 10, to, to % 10, Prob(input.next<float>()));
        const uint8_t transition = input.next<uint8_t>();
        if (!v.transitions.empty() && transition % 2 == 1) {
            detail->transitionSequence.addTransition(v.transitions[(transition / 2) % v.transitions.size()]);
        }
        detail->typeProbs[FloorChangeType::STAIRS] = Prob(input.next<float>());
        detail->typeProbs[FloorChangeType::ESCALATOR] = Prob(input.next<float>());
        detail->typeProbs[FloorChangeType::ELEVATOR] = Prob(input.next<float>());
        change.details.push_back(detail);
    }
    return change;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput input(data, size);
    Venue& v = venue();
    AlgorithmParams::setRunZeroBarometer(false);
    Current::floor_id = -1;

    const uint8_t flags = input.next<uint8_t>();
    const float heightInProgress = input.next<float>();
    ControllerChecker controller;
    controller.running = (flags & 0x01) != 0;
    RequestSink requests;
    TestSupport::FakeProcessingListeners processing;
    if (flags & 0x04) {
        const double now = TimeHelper::unixTime_ms();
        processing.setCurTransitionStatus(StableHeightChangeEvent(heightInProgress, now - 5000.0, now));
    }
    processing.setFloorChangeClassifier(
        [&v](const StableHeightChangeEvent& event) -> std::optional<FloorChange> {
            FloorChange change(event.deltaHeight >= 0.0F ? FloorChange::UP : FloorChange::DOWN,
                               event.startTime, event.endTime, event.deltaHeight);
            auto detail = std::make_shared<FloorChangeDetail>(StandardVenue::kB1Floor0, 0,
                                                              StandardVenue::kB1Floor1, 1, Prob(1.0F));
            if (!v.transitions.empty()) detail->transitionSequence.addTransition(v.transitions.front());
            change.details.push_back(detail);
            return change;
        });

    auto detector =
        std::make_unique<FloorDetectorFusion>(StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                                              &controller, &controller, nullptr, &processing, &requests);
    if (flags & 0x02) detector->onSensorSamplingFreqChange(Common::BAROMETER, -1.0F);

    for (int n = 0; n < 64 && input.remaining() > 0; ++n) {
        const double now = TimeHelper::unixTime_ms();
        switch (input.selector(13)) {
            case 0: {
                auto rss = nextRss(input, v, Common::RSS_WIFI);
                detector->onRssSmoothWifi(rss, now + input.next<double>());
                break;
            }
            case 1: {
                auto rss = nextRss(input, v, Common::RSS_BLE);
                detector->onRssSmoothBle(rss, now + input.next<double>());
                break;
            }
            case 2:
                detector->onRssWifiPositions(fuzz::nextRssPositions(input, nextFloor));
                break;
            case 3:
                detector->onRssBlePositions(fuzz::nextRssPositions(input, nextFloor));
                break;
            case 4: {
                const FloorChange change = nextFloorChange(input, v);
                detector->onPossibleFloorChangeStarted(change.direction);
                detector->onPossibleFloorChangeOccurred(change);
                detector->onPossibleFloorChangeEnded(
                    FloorChangeValidity((input.next<uint8_t>() & 1) != 0, change.startTime, change.endTime));
                break;
            }
            case 5: {
                const uint8_t pick = input.next<uint8_t>();
                const bool connected = (input.next<uint8_t>() & 1) != 0;
                if (v.accessPoints.empty()) break;
                const size_t i = pick % v.accessPoints.size();
                const WifiConnectivityState state(connected, v.bssids[i], now);
                detector->onWifiConnectivityUpdate(
                    std::make_shared<const ConnectedAccessPointInfo>(state, *v.accessPoints[i]));
                break;
            }
            case 6: {
                const int floorId = nextFloor(input);
                const int cluster = input.next<uint8_t>();
                const int hits = input.next<uint8_t>();
                const float x = input.next<float>();
                const float y = input.next<float>();
                const float accuracy = input.next<float>();
                BeaconPosition::ClusterHitMap clusterHits;
                clusterHits[floorId] = {{cluster, hits}};
                BeaconPosition::PositionMap positions;
                positions[floorId] = std::make_shared<MercatorTime>(x, y, accuracy, now);
                detector->onBeaconProximity(std::make_shared<const BeaconPosition>(
                    clusterHits, positions, StandardVenue::kBuilding1));
                break;
            }
            case 7: {
                auto position = fuzz::nextPosition(input, nextFloor(input));
                detector->onBleAdHocLocationUpdate(position, input.next<int32_t>());
                break;
            }
            case 8: {
                const double x = input.next<float>();
                const double y = input.next<float>();
                const float accuracy = input.next<float>();
                const uint8_t floor = input.next<uint8_t>();
                detector->onProcessedGpsCellularEvent(
                    GpsPosition(MercatorTime(x, y, accuracy, now),
                                floor == 0xFF ? std::nullopt : std::optional<int>(kFloors[floor % 7])));
                break;
            }
            case 9:
                detector->onCoreLocationEstimateIOS(fuzz::nextPosition(input, nextFloor(input)));
                break;
            case 10: {
                const int floorId = nextFloor(input);
                const bool reliable = (input.next<uint8_t>() & 1) != 0;
                detector->processUserInput(floorId, reliable, nextPoint(input));
                break;
            }
            case 11: {
                const int floorId = nextFloor(input);
                detector->processBuildingEntrance(floorId, nextPoint(input));
                break;
            }
            default:
                detector->onSensorSamplingFreqChange(Common::BAROMETER, input.next<float>());
                break;
        }
        EngineClock::waitUntilIdle();
        const int32_t decided = Current::floor_id.load();
        check(decided == -1 || isBuildingFloor(decided));
        v.clock.advance(std::chrono::milliseconds(input.next<uint16_t>()));
    }
    detector.reset();
    const int32_t decided = Current::floor_id.load();
    check(decided == -1 || isBuildingFloor(decided));
    return 0;
}

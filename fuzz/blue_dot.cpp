// The blue-dot manager takes whatever the particle filter, the dead reckoning and the path estimation
// hand it. Arbitrary bytes become a random interleaving of fused estimates (any point, accuracy, heading
// and time, on building 1's floors, another building, an unknown one or none), steps (any length and
// time), floor-change starts, occurrences (any direction, times, height and details) and ends, path
// updates (any points, type and start index, or none), is-moving updates and resets, handed to a real
// manager on the standard test venue (seeded into the map-data manager) on a manual clock. After every
// input the manager's queue is drained and the clock moves on, so that the animation, the heading and the
// refresh timer run. Nothing may crash, every position the positioning listener or the animation hears is
// finite with a finite accuracy above 0, and every heading the bearing callback hears is finite. (The
// accuracy average is held to [3, 20] m, but a processor may show more or less: a predictive dot adds its
// distance from the estimate to half the estimate's accuracy, and a dot leaving a transition shows 2 m.)
//
// Input: one byte picking the positioning mode (positioning, wayfinding or information), then up to 64
// inputs, each one selector byte (the kind), the kind's values and one byte of clock
// passing (tens of milliseconds):
//   0 estimate: a zone byte, floats x, y, accuracy, a byte of heading presence (bit 0), floats heading and
//     time offset (ms from now);
//   1 step: floats length, delta gyro, gyro heading, time offset; a byte verified;
//   2 floor change started: a direction byte;
//   3 floor change occurred: a direction byte, floats start and end offsets and delta height, a byte
//     count of details (up to 3), each two zone bytes (from and to floor), a float probability and a type
//     byte;
//   4 floor change ended: a valid byte, floats start and end offsets;
//   5 path update: a byte presence (bit 0 path, bit 1 event), a zone byte, a type byte, a 16-bit start
//     index, a byte point count (up to 16) and that many float pairs;
//   6 is-moving update: a byte (bit 0 stationary);
//   7 reset.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/PositioningMode.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/core/models/Zone.h"
#include "engine/core/models/interfaces/PositionVisibilityListener.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotManager.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/OnPositionAnimationEventListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChange.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeDetail.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeType.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeValidity.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-routing/models/IPath.h"
#include "engine/map-routing/models/Path.h"
#include "engine/map-routing/models/PathUpdateEvent.h"
#include "engine/swig-bridge/BearingCallback.h"
#include "engine/swig-bridge/ValidBlueDotCallback.h"
#include "engine/utils/math/Prob.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/TimeHelper.h"
#include "fuzz/FuzzInput.h"
#include "tests/support/PFVenueSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace {

using namespace VelnoraCpp;
using fuzz::FuzzInput;
using TestSupport::StandardVenue;

void checkAt(bool condition, int line) {
    if (!condition) {
        std::fprintf(stderr, "blue_dot: check failed at line %d\n", line);
        std::abort();
    }
}
#define check(condition) checkAt((condition), __LINE__)

// A position the host may be shown: finite, with a finite accuracy above 0.
void checkShown(const IPosition& position) {
    check(std::isfinite(position.getX()) && std::isfinite(position.getY()));
    check(std::isfinite(position.getTimestamp()));
    check(std::isfinite(position.getAccuracy()) && position.getAccuracy() > 0.0F);
}

// Checks every call the manager makes to the host's listeners, on whichever thread makes it.
class HostChecker : public PositioningListener,
                    public OnPositionAnimationEventListener,
                    public PositionVisibilityListener,
                    public ValidBlueDotCallback,
                    public BearingCallback {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onPositionChange(std::shared_ptr<const IPosition> position) override {
        check(position != nullptr);
        checkShown(*position);
        // The service manager makes each shown position the engine's user position.
        Current::user_position.set(Position::clone(*position));
    }
    void onPositionAnimationEvent(std::shared_ptr<const IPosition> position, bool /*isFirstFrame*/) override {
        check(position != nullptr);
        checkShown(*position);
        check(std::isfinite(position->getZ()));
    }
    void setPositionVisibility(bool /*visible*/) override {}
    void onValidBlueDotStateChange(ValidBlueDotErrorType /*type*/) override {}
    void onPhoneHeadingChange(float heading) override { check(std::isfinite(heading)); }
    void onPhoneHeadingAccuracyChange(Confidence /*confidence*/) override {}
    void onUserHeadingChange(float heading) override { check(std::isfinite(heading)); }
    void onFusedUserHeadingChange(float heading) override { check(std::isfinite(heading)); }
};

// The zones an input may name: building 1's floors, building 2's ground floor (not seeded), an unknown
// building and floor, outdoors on the property, another property and none.
const Zone kZones[] = {Zone(1, StandardVenue::kBuilding1, StandardVenue::kB1Floor0),
                       Zone(1, StandardVenue::kBuilding1, StandardVenue::kB1Floor1),
                       Zone(1, StandardVenue::kBuilding1, StandardVenue::kB1Floor2),
                       Zone(1, StandardVenue::kBuilding2, StandardVenue::kB2Floor0),
                       Zone(1, 99, 990),
                       Zone(1, -1, -1),
                       Zone(7, 70, 700),
                       Zone(-1, -1, -1)};
const Zone& nextZone(FuzzInput& input) { return kZones[input.selector(sizeof(kZones) / sizeof(kZones[0]))]; }

FloorChange::Direction nextDirection(FuzzInput& input) {
    return static_cast<FloorChange::Direction>(static_cast<int32_t>(input.selector(3)) - 1);
}

struct Venue {
    Venue() {
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        Current::thread_limit = 1;
        venue = TestSupport::standardVenue();
        TestSupport::installVenueBuildingPos(*venue, StandardVenue::kBuilding1);
    }
    // First: every timer and queue below runs on it.
    ManualClock clock{1796083200000.0};
    std::unique_ptr<TestSupport::VenueBuilder> venue;
    HostChecker host;
};

Venue& venue() {
    static Venue* const instance = new Venue();
    return *instance;
}

std::shared_ptr<FusedPositionEstimate> nextEstimate(FuzzInput& input) {
    const Zone& zone = nextZone(input);
    const float x = input.next<float>();
    const float y = input.next<float>();
    const float accuracy = input.next<float>();
    const auto headingFlags = input.next<uint8_t>();
    const float heading = input.next<float>();
    const double timestamp = TimeHelper::unixTime_ms() + static_cast<double>(input.next<float>());
    auto candidate = std::make_shared<PositionWeight>(zone, x, y, accuracy, timestamp, 1.0F);
    std::optional<float> estimateHeading;
    if (headingFlags & 0x01) estimateHeading = heading;
    return std::make_shared<FusedPositionEstimate>(std::vector<std::shared_ptr<PositionWeight>>{candidate}, 0,
                                                   estimateHeading);
}

std::shared_ptr<const Step> nextStep(FuzzInput& input) {
    auto step = std::make_shared<Step>();
    step->stepLength = input.next<float>();
    step->deltaGyro = input.next<float>();
    step->gyroHeading = input.next<float>();
    step->unixTime_ms = TimeHelper::unixTime_ms() + static_cast<double>(input.next<float>());
    step->isStepVerified = (input.next<uint8_t>() & 0x01) != 0;
    return step;
}

FloorChange nextFloorChange(FuzzInput& input) {
    const FloorChange::Direction direction = nextDirection(input);
    const double now = TimeHelper::unixTime_ms();
    const double start = now + static_cast<double>(input.next<float>());
    const double end = now + static_cast<double>(input.next<float>());
    FloorChange change(direction, start, end, input.next<float>());
    const int details = input.selector(4);
    for (int i = 0; i < details; ++i) {
        const Zone& from = nextZone(input);
        const Zone& to = nextZone(input);
        auto detail = std::make_shared<FloorChangeDetail>(from.getFloorId(), from.getFloorId() % 10,
                                                          to.getFloorId(), to.getFloorId() % 10,
                                                          Prob(static_cast<double>(input.next<float>())));
        detail->typeProbs[static_cast<FloorChangeType>(input.selector(5))] = Prob(1.0);
        change.details.push_back(std::move(detail));
    }
    return change;
}

std::shared_ptr<const PathUpdateEvent> nextPathUpdate(FuzzInput& input) {
    const auto presence = input.next<uint8_t>();
    const Zone& zone = nextZone(input);
    const auto type = static_cast<IPath::Type>(input.selector(4));
    const int startIdx = static_cast<int16_t>(input.next<uint16_t>());
    const int count = input.selector(17);
    std::vector<Mercator> points;
    for (int i = 0; i < count; ++i) {
        const float x = input.next<float>();
        const float y = input.next<float>();
        points.emplace_back(x, y);
    }
    if (!(presence & 0x02)) return nullptr;
    std::shared_ptr<const IPath> path;
    if (presence & 0x01) {
        path = std::make_shared<Path>(zone.getPropertyId(), zone.getBuildingId(), zone.getFloorId(), type,
                                      std::move(points));
    }
    return std::make_shared<PathUpdateEvent>(path, startIdx);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    Venue& v = venue();
    constexpr PositioningMode kModes[] = {MODE_POSITIONING, MODE_WAYFINDING, MODE_INFO};
    Current::positioning_mode = kModes[input.selector(3)];
    Current::user_position.set(std::nullopt);

    auto manager = std::make_unique<BlueDotManager>(nullptr, nullptr);
    manager->setPositioningListener(&v.host);
    manager->setPositionAnimationEventListener(&v.host);
    manager->setPositionVisibilityListener(&v.host);
    manager->setValidBlueDotCallback(&v.host);
    manager->setBearingListener(&v.host);

    for (int n = 0; n < 64 && input.remaining() > 0; ++n) {
        switch (input.selector(8)) {
            case 0:
                manager->onFusedPositionEstimate(nextEstimate(input));
                break;
            case 1:
                manager->onRealTimeStep(nextStep(input));
                break;
            case 2:
                manager->onPossibleFloorChangeStarted(nextDirection(input));
                break;
            case 3:
                manager->onPossibleFloorChangeOccurred(nextFloorChange(input));
                break;
            case 4: {
                const bool valid = (input.next<uint8_t>() & 0x01) != 0;
                const double now = TimeHelper::unixTime_ms();
                const double start = now + static_cast<double>(input.next<float>());
                const double end = now + static_cast<double>(input.next<float>());
                manager->onPossibleFloorChangeEnded(FloorChangeValidity(valid, start, end));
                break;
            }
            case 5:
                manager->onPathUpdate(nextPathUpdate(input));
                break;
            case 6:
                manager->onIsUserMovingUpdate((input.next<uint8_t>() & 0x01) != 0);
                break;
            default:
                manager->reset();
                break;
        }
        manager->getQueue()->flush();
        v.clock.advance(std::chrono::milliseconds(10 * static_cast<int>(input.next<uint8_t>())));
    }
    manager->getQueue()->flush();
    EngineClock::waitUntilIdle();
    manager.reset();
    Current::user_position.set(std::nullopt);
    return 0;
}

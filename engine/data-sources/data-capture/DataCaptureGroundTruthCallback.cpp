/*
 * Turns recorded ground-truth marks into two plot outputs: the whole path, sent once per
 * preparation, and a moving point, sent for each animation frame that can be written. Preparation
 * builds the marks, plots them and then publishes the list; a start posts a task that captures the
 * list current at that moment, so preparing has to come first. The task walks the marks in order,
 * gives the animation the time left until the next one and waits that time out. Meanwhile the
 * frames come back through the listener method, independently of the task.
 */
#include "engine/data-sources/data-capture/DataCaptureGroundTruthCallback.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/calibration/events/InitGroundTruthEvent.h"
#include "engine/core/models/AccuracyTime.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/CalibrationProto.pb.h"
#include "engine/utils/helpers/JSONBase.h"
#include "engine/utils/math/NumericCast.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

constexpr char kPathChannel[] = "ground_truth_path";
constexpr char kPointChannel[] = "ground_truth_pt";

// The mark as a position to slide to: its zone and point, no accuracy and no time.
std::shared_ptr<const IPosition> toPosition(const GroundTruthEvent& event) {
    return std::make_shared<Position>(event, AccuracyTime());
}

}  // namespace

DataCaptureGroundTruthCallback::DataCaptureGroundTruthCallback() : stream_(kLogTag), animation_(kLogTag) {
    // The animation is handed a plain pointer to this object, which is why the destructor has to
    // cancel it.
    animation_.setOnPositionAnimationEventListener(this);
}

DataCaptureGroundTruthCallback::~DataCaptureGroundTruthCallback() {
    // The posted task captures `this` and uses the animation, so it must have ended before any
    // member is destroyed.
    stream_.stopAndWait();
    // After the task, which slides the animation: no frame may reach this object once it is being torn down.
    animation_.cancel();
}

void DataCaptureGroundTruthCallback::initialize(VelnoraPositioningCpp* facade,
                                                const CalibrationProto::DataCapturePackage& package) {
    prepare(facade, package);
    startDataTimer();
}

void DataCaptureGroundTruthCallback::prepare(VelnoraPositioningCpp* facade,
                                             const CalibrationProto::DataCapturePackage& package) {
    facade_.store(facade);
    auto events = std::make_shared<Events>();
    events->reserve(static_cast<size_t>(package.groundtruthevents_size()));
    for (const CalibrationProto::GroundTruthEvent& record : package.groundtruthevents()) {
        events->push_back(std::make_shared<InitGroundTruthEvent>(record));
    }
    // Has to come before the move below, which leaves `events` null.
    plotGroundTruthPath(*events);
    events_.set(std::move(events));
}

void DataCaptureGroundTruthCallback::startDataTimer() {
    std::shared_ptr<const Events> events = getEvents();
    stream_.post(kTaskStream, [this, events = std::move(events)] { runStream(events); });
}

void DataCaptureGroundTruthCallback::restart() {
    stream_.restartQueue();
    startDataTimer();
}

void DataCaptureGroundTruthCallback::plotGroundTruthPath(const Events& events) {
    // A false from any step ends the lambda early, and the failure shows as the empty string
    // tested below. A recording without marks is no failure: it gives `[]`, which is sent.
    const std::string json = JSONBase::serializeObj([&events](JSONBase::Writer* writer) {
        if (!writer->StartArray()) return false;
        for (const std::shared_ptr<GroundTruthEvent>& event : events) {
            if (event != nullptr && !event->serializeToWriter(writer)) return false;
        }
        return writer->EndArray();
    });
    if (json.empty()) {
        debugLog.e("%s plotGroundTruthPath: the ground-truth path cannot be written as JSON", kLogTag);
        return;
    }
    DeveloperManager::getInstance()->update(kPathChannel, json);
}

void DataCaptureGroundTruthCallback::onPositionAnimationEvent(std::shared_ptr<const IPosition> position,
                                                              bool /*isFirstFrame*/) {
    if (position == nullptr) return;
    const std::string json = JSONBase::serializeObj([&position](JSONBase::Writer* writer) {
        return writer->StartObject() && IZone::appendSerializeFloorId(position->getFloorId(), writer) &&
               IPoint::appendSerialize(*position, writer) && writer->EndObject();
    });
    // Unlike the path, a frame that gives no JSON is dropped without a log entry.
    if (!json.empty()) DeveloperManager::getInstance()->update(kPointChannel, json);
}

void DataCaptureGroundTruthCallback::runStream(const std::shared_ptr<const Events>& events) {
    std::optional<double> firstTime_ms;
    if (!events->empty()) firstTime_ms = events->front()->getTimestamp();
    stream_.waitForOffset(kOffsetWaits, firstTime_ms);
    // A single mark has no segment to animate. The wait above takes place even then, and with no
    // marks at all it is given no time.
    if (events->size() < 2) return;
    // Gives the animation its starting mark; the loop then treats each later mark as the end of a
    // segment.
    animation_.slideTo(toPosition(*events->front()));
    for (size_t k = 1; k < events->size() && stream_.isRunning(); ++k) {
        const GroundTruthEvent& mark = *(*events)[k];
        const int64_t remaining_ms = DataCaptureStream::remainingMs(mark.getTimestamp());
        // A mark already due when reached is not animated.
        if (remaining_ms <= 0) continue;
        // Compares with the neighbour in the list, not with the last animated mark, so a change
        // that falls on a skipped mark is not logged.
        logZoneChange(*(*events)[k - 1], mark);
        // The slide lasts as long as the mark is away: 2500 ms left gives 2.5 s. It is set before
        // `slideTo` so that it applies to this slide.
        animation_.updateSlideTimeSec(static_cast<float>(remaining_ms) * 0.001f);
        animation_.slideTo(toPosition(mark));
        // Holds the loop until the slide's end is due; without it the next mark would replace this
        // target at once.
        stream_.waitUntilDue(mark.getTimestamp());
    }
}

void DataCaptureGroundTruthCallback::logZoneChange(const GroundTruthEvent& previous,
                                                   const GroundTruthEvent& next) {
    MapDataManager* const mapData = MapDataManager::getInstance();
    // Tests the widest level first and logs one line at most: going from property 1, building 2,
    // floor 5 to property 3, building 7, floor 9 reports the property alone. When no name is
    // found, the line still carries the id.
    if (next.getPropertyId() != previous.getPropertyId()) {
        const std::shared_ptr<PropertyInfo> property = mapData->getCachedPropertyInfo(next.getPropertyId());
        debugLog.v("BuildingDetector VelnoraStatus: GroundTruth -> Property Change: %s (%d)",
                   property != nullptr ? property->getName().c_str() : "", next.getPropertyId());
    } else if (next.getBuildingId() != previous.getBuildingId()) {
        const std::shared_ptr<BuildingInfo> building = mapData->getBuildingInfo(next.getBuildingId());
        debugLog.v("BuildingDetector VelnoraStatus: GroundTruth -> Building Change: %s (%d)",
                   building != nullptr ? building->getName().c_str() : "", next.getBuildingId());
    } else if (next.getFloorId() != previous.getFloorId()) {
        const std::shared_ptr<FloorInfo> floor = mapData->getFloorInfo(next.getFloorId());
        debugLog.v("FloorDetector VelnoraStatus: GroundTruth -> Floor Change: %s (%d)",
                   floor != nullptr ? floor->getShortName().c_str() : "", next.getFloorId());
    }
}

}  // namespace VelnoraCpp

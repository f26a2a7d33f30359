/*
 * Turns each engine position into two separate SDK positions: one with the real coordinates, which
 * is handed up, and one with transformed coordinates, which is kept in currentState_. The calling
 * thread only checks, logs and queues; building both positions and calling the SDK happen in the
 * queued task. Visibility bypasses the queue, so it has no fixed order relative to position events
 * still waiting there.
 */
#include "bridge/callback/VLVelnoraPositioning.h"

#include <utility>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLPosition.h"
#include "bridge/data/VLZone.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiPositioning.h"
#include "bridge/support/VLBridgeServices.h"
#include "bridge/support/VLPositionCopyTransform.h"
#include "engine/core/models/Position.h"

namespace Velnora {

namespace {

// Log levels as VLBridgeServices::objcP takes them.
constexpr int64_t kVerbose = 0;
constexpr int64_t kError = 3;

constexpr char kOnPositionChange[] =
    "virtual void VLVelnoraPositioning::onPositionChange(std::shared_ptr<Position>)";
constexpr char kOnPositionAnimationEvent[] =
    "virtual void VLVelnoraPositioning::onPositionAnimationEvent(std::shared_ptr<Position>, bool)";

// A `VLPosition` of the engine position's zone, accuracies and timestamp at the map point (x, y, z).
std::shared_ptr<VLPosition> makePosition(const VelnoraCpp::Position& position, double x, double y) {
    // Takes x and y as arguments so that the real position and the kept copy share this code; z
    // comes from the engine position unchanged in both. Variances are not set here, so a caller
    // that needs them must call copyVariances afterwards.
    return VLPosition::initWithZone_loc_accuracy_mercatorAccuracy_timestamp(
        VLZone::initWithPropertyId_buildingId_floorId(position.getPropertyId(), position.getBuildingId(),
                                                      position.getFloorId()),
        VLMercator::initWithX_y_z(x, y, position.getZ()), static_cast<double>(position.getAccuracy()),
        static_cast<double>(position.getMercatorAccuracy()), position.getTimestamp());
}

void copyVariances(const VelnoraCpp::Position& from, VLPosition& to) {
    to.setVarX(from.getVarX());
    to.setVarY(from.getVarY());
    to.setCovXY(from.getCovXY());
}

// The transformed copy that the adapter keeps, with the engine position's variances.
std::shared_ptr<VLPosition> makeKeptCopy(const VelnoraCpp::Position& position) {
    // Only x and y are transformed; zone, z, accuracies, timestamp and variances stay those of the
    // engine.
    auto copy = makePosition(position, VLPositionCopyTransform::transformedX(position.getX()),
                             VLPositionCopyTransform::transformedY(position.getY()));
    copyVariances(position, *copy);
    return copy;
}

// Logs the event's first line, and the error line when the position is empty; true when there is one.
bool announce(const char* f, const VelnoraCpp::Position* position) {
    // Callers must stop on false, since they dereference the position right afterwards.
    VLBridgeServices::objcP(kVerbose, f, "%s", "OnPositionChange");
    if (position != nullptr) return true;
    VLBridgeServices::objcP(kError, f, "%s", "Cannot found user position.");
    return false;
}

}  // namespace

// The visibility flag starts false, so a first call with false changes nothing and is not
// forwarded.
VLVelnoraPositioning::VLVelnoraPositioning()
    : currentState_(VLCurrent::init()),
      visibilityFlag_(AtomicBoolean::initWithValue(false)),
      queue_("VLVelnoraPositioning") {}

VLVelnoraPositioning::~VLVelnoraPositioning() = default;

void VLVelnoraPositioning::onPositionChange(std::shared_ptr<VelnoraCpp::Position> position) {
    if (!announce(kOnPositionChange, position.get())) return;
    VLBridgeServices::objcP(kVerbose, kOnPositionChange,
                            "Get User Position: propertyId = %d, buildingId = %d, floorId = %d, x = %f, y = "
                            "%f, accuracy = %f, timestamp = %f",
                            position->getPropertyId(), position->getBuildingId(), position->getFloorId(),
                            position->getX(), position->getY(), static_cast<double>(position->getAccuracy()),
                            position->getTimestamp());
    // The task holds currentState_ by its own reference and does not capture the adapter. The
    // position is moved into it, so the log call above has to come first.
    queue_.async([current = currentState_, position = std::move(position)] {
        auto real = makePosition(*position, position->getX(), position->getY());
        copyVariances(*position, *real);
        // Stored before the SDK lookup, so the kept copy is updated even when no positioning
        // entries exist, and is already current when the SDK is called.
        current->setEncrypted(makeKeptCopy(*position));
        BridgeVelnoraCoreSyncApiPositioning* const api = BridgeVelnoraCoreSyncApiPositioning::current();
        if (api == nullptr) return;
        api->onPositionChange(real);
        // The setting is read when the task runs, so switching it also affects events already
        // queued. The live-location post gets the same object as onPositionChange, and after it.
        const VLBridgeServices* const services = VLBridgeServices::current();
        if (services && services->postLiveLocationEnabled()) api->onPostLiveLocation(real);
    });
}

void VLVelnoraPositioning::onPositionAnimationEvent(std::shared_ptr<VelnoraCpp::Position> position,
                                                    bool animationBegins) {
    if (!announce(kOnPositionAnimationEvent, position.get())) return;
    VLBridgeServices::objcP(kVerbose, kOnPositionAnimationEvent,
                            "Get User Position: propertyId = %d, buildingId = %d, floorId = %d, x = %f, y = "
                            "%f, z = %f, accuracy = %f, timestamp = %f",
                            position->getPropertyId(), position->getBuildingId(), position->getFloorId(),
                            position->getX(), position->getY(), position->getZ(),
                            static_cast<double>(position->getAccuracy()), position->getTimestamp());
    queue_.async([current = currentState_, position = std::move(position), animationBegins] {
        // The SDK's frame keeps the variances of a new position (0); only the kept copy has the engine's.
        auto real = makePosition(*position, position->getX(), position->getY());
        // As for position changes, the kept copy is replaced before the SDK is called, so an
        // animation frame also becomes the latest position.
        current->setEncrypted(makeKeptCopy(*position));
        if (auto* const api = BridgeVelnoraCoreSyncApiPositioning::current())
            api->onPositionAnimation(real, animationBegins);
    });
}

// Starting from false, the calls true, true, false forward true and then false: the second true
// expects the flag to be false, finds it true and returns.
void VLVelnoraPositioning::setPositionVisibility(bool visible) {
    // One compare-and-swap: of concurrent callers with the same value, exactly one forwards it.
    if (!visibilityFlag_->compareTo_andSetValue(!visible, visible)) return;
    if (auto* const api = BridgeVelnoraCoreSyncApiPositioning::current()) api->setPositionVisibility(visible);
}

void VLVelnoraPositioning::waitIdle() { queue_.waitIdle(); }

}  // namespace Velnora

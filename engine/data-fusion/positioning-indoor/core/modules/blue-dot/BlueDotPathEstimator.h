#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/IPathUpdateListener.h"

namespace VelnoraCpp {

class IMercator;
class IPosition;
class Route;

// The base of the path estimators: decides whether the current path may stay and makes a new path
// update for a position and heading (radians), which it delivers to its listener. Not thread-safe: the
// path-estimation manager serialises every call.
class BlueDotPathEstimator {
  public:
    static constexpr char kLogTag[] = "BlueDotPathEstimator:";

    // `listener` is borrowed and may be null.
    explicit BlueDotPathEstimator(IPathUpdateListener* listener) : listener_(listener) {}
    virtual ~BlueDotPathEstimator() = default;

    BlueDotPathEstimator(const BlueDotPathEstimator&) = delete;
    BlueDotPathEstimator& operator=(const BlueDotPathEstimator&) = delete;

    // Whether the current path may stay for the position and heading.
    virtual bool isCurPathValid(const IPosition& position, const std::optional<float>& heading) const = 0;
    // A new path update for the position and heading, or null when there is no path.
    virtual std::shared_ptr<PathUpdateEvent> getPathUpdate(const IPosition& position,
                                                           const std::optional<float>& heading) = 0;
    // 0 free, 1 routing.
    virtual int32_t getMode() const = 0;

    // triggerPathUpdateEventAlways when the current path is no longer valid.
    void triggerPathUpdateEventIfNecessary(const IPosition& position, const std::optional<float>& heading);
    // Makes a path update and passes it to the listener, also when it is null.
    void triggerPathUpdateEventAlways(const IPosition& position, const std::optional<float>& heading);

    // The listener given to the constructor (may be null).
    IPathUpdateListener* getListener() const { return listener_; }

    // Index of the route segment in the position's zone: `hint` when that segment matches, else the
    // first that does, else -1.
    static int32_t getRouteSegmentIdx(const Route& route, const IPosition& position, int32_t hint);
    // Index on the smoothed path of the position's route segment; 0 when no segment matches, -1 when
    // the matching segment is null.
    static int32_t getSmoothRouteCurveIdx(const Route& route, const IPosition& position, int32_t segmentHint,
                                          int32_t smoothHint);
    // Index of the path segment that the position projects onto, searched from `hint`; -1 when none.
    static int32_t getSmoothPathCurveIdx(const IPath& path, const IPosition& position, int32_t hint);
    // The same for a point already on the path: forward from `hint` the start index of the first segment
    // holding the point, else backward the end index of such a segment, else -1. A bad hint becomes 0.
    static int32_t getSmoothPathCurveIdxFromSnappedPoint(const IPath& path, const IMercator& point,
                                                         int32_t hint);

  private:
    IPathUpdateListener* listener_;
};

}  // namespace VelnoraCpp

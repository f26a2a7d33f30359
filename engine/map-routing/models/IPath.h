#pragma once

#include <string>
#include <vector>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// A polyline on one floor that the blue dot can move along: the zone it lies in, its points in walking
// order (map metres) and what made it. Implementations do not change after construction, so a path is
// shared between threads as a shared pointer to a constant IPath.
class IPath : public IZone {
  public:
    static constexpr char kLogTag[] = "IPath:";

    // What made the path.
    enum Type {
        ROUTE = 1,       // a route segment's smoothed route
        TRANSITION = 2,  // nothing makes these at present
        PREDICTION = 3,  // the free path estimator's prediction of the path ahead
    };

    ~IPath() override = default;

    // The path's points in walking order, map coordinates. Valid while the path lives.
    virtual const std::vector<Mercator>& getPath() const = 0;
    // What made the path.
    virtual Type getPathType() const = 0;

    // "ROUTE", "TRANSITION" or "PREDICTION"; "UNKNOWN" for any other value.
    static std::string convertPathTypeToString(Type type);

    // Writes "pId", "bId", "fId", "type" and "points" (an array of {"x","y"} objects) in that order into the
    // object the writer is in; opens and closes nothing. Refuses a path with a non-finite coordinate
    // before writing anything (error logged) and returns false, so no member is left without a value.
    static bool appendSerialize(const IPath& path, JSONBase::Writer* writer);

  protected:
    IPath() = default;
    IPath(const IPath&) = default;
    IPath& operator=(const IPath&) = default;
};

}  // namespace VelnoraCpp

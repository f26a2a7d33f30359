#pragma once

#include <memory>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/geometry/models/positioning-models/IMercator.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// A zone that also is a map point (map metres). The point base is virtual, so an object combining this
// with other point interfaces holds one point. An object held by a shared pointer can hand out further
// shared pointers to itself; a copy starts unshared.
class IMercatorZone : public IZone,
                      public std::enable_shared_from_this<IMercatorZone>,
                      public virtual IMercator {
  public:
    ~IMercatorZone() override = default;

    // Writes "pId", "bId", "fId", "x", "y" into the object the writer is in; opens and closes nothing.
    static bool appendSerialize(const IMercatorZone& zone, JSONBase::Writer* writer);

  protected:
    IMercatorZone() = default;
    // The shared-from-this base never copies its owner, so a copy starts unshared.
    IMercatorZone(const IMercatorZone&) = default;
    IMercatorZone& operator=(const IMercatorZone&) = default;
};

}  // namespace VelnoraCpp

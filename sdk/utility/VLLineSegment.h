#pragma once

// A segment between two map points offered to the host application; it shares its end points with
// whoever made them. Immutable, so any thread may read it.

#include <memory>
#include <utility>

#include "platform/PlatformObject.h"
#include "sdk/utility/VLLocation.h"

namespace Velnora {

class VLLineSegment : public PlatformObject {
  public:
    VLLineSegment(std::shared_ptr<const VLLocation> a, std::shared_ptr<const VLLocation> b)
        : a(std::move(a)), b(std::move(b)) {}

    const std::shared_ptr<const VLLocation> a;
    const std::shared_ptr<const VLLocation> b;
};

}  // namespace Velnora

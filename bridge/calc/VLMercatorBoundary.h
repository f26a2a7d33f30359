#pragma once

// An outline: an ordered list of map points. The list is read and replaced atomically as a whole; what
// a reader gets is a copy that later replacements do not change.

#include <memory>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "platform/AtomicSharedPtr.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLMercatorBoundary : public PlatformObject {
  public:
    using Mercators = std::vector<std::shared_ptr<VLMercator>>;

    // An empty outline.
    VLMercatorBoundary() : mercators_(std::make_shared<const Mercators>()) {}
    explicit VLMercatorBoundary(Mercators mercators)
        : mercators_(std::make_shared<const Mercators>(std::move(mercators))) {}
    ~VLMercatorBoundary() override = default;

    // A new outline holding the given points themselves, in order.
    static std::shared_ptr<VLMercatorBoundary> initWithMercators(Mercators mercators);

    Mercators mercators() const { return *mercators_.load(); }
    void setMercators(Mercators mercators) {
        mercators_.store(std::make_shared<const Mercators>(std::move(mercators)));
    }

  private:
    // Never null.
    AtomicSharedPtr<const Mercators> mercators_;
};

}  // namespace Velnora

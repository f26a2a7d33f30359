#pragma once

// A drawing colour: red, green, blue and alpha, 0 to 255 each. Immutable once made, so it may be shared
// between threads.

#include <cstdint>
#include <memory>

#include "platform/PlatformObject.h"

namespace Velnora {

class VLColour : public PlatformObject {
  public:
    // Every component 0.
    VLColour() = default;
    VLColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : r_(r), g_(g), b_(b), a_(a) {}
    ~VLColour() override = default;

    // A new colour with the four components.
    static std::shared_ptr<VLColour> initWithR_G_B_A(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        return std::make_shared<VLColour>(r, g, b, a);
    }

    uint8_t r() const { return r_; }
    uint8_t g() const { return g_; }
    uint8_t b() const { return b_; }
    uint8_t a() const { return a_; }

  private:
    uint8_t r_ = 0;
    uint8_t g_ = 0;
    uint8_t b_ = 0;
    uint8_t a_ = 0;
};

}  // namespace Velnora

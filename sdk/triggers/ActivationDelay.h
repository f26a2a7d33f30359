#pragma once

// How long a location rule waits before its trigger state follows a zone condition that starts to hold.

#include <tuple>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// An immutable value: `amount` in seconds (0 or less: at once) and whether a change that stopped holding
/// during the wait is dropped (`ignore`). Both keys required; "ignore" must be a JSON boolean.
class ActivationDelay {
  public:
    ActivationDelay() = default;
    ActivationDelay(float amount, bool ignore) : amount_(amount), ignore_(ignore) {}

    float amount() const { return amount_; }
    bool ignore() const { return ignore_; }

    /// The JSON keys in decoding and encoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("amount", &ActivationDelay::amount_),
                          jsonField("ignore", &ActivationDelay::ignore_)};
    }
    bool operator==(const ActivationDelay&) const = default;

  private:
    float amount_ = 0;
    bool ignore_ = false;
};

}  // namespace Velnora

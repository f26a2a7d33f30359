#pragma once

// The words that the host application supplies for formatted distances (`DoubleExtension`): the text
// shown instead of a negative distance and the unit words. The SDK has no implementation of its own.
// The formatting calls it on the caller's thread.

#include <cstdint>
#include <string>

#include "sdk/utility/VLSettingUtils.h"

namespace Velnora {

class LocalizationProvider {
  public:
    virtual ~LocalizationProvider() = default;

    // The text shown instead of a distance whose amount `forAmount` (in the display unit) is negative.
    virtual std::string getErrorText(double forAmount) const = 0;
    // The unit word written after a short distance, for example an abbreviation.
    virtual std::string getDistanceText(VLSettingUtils::DistanceUnit unit) const = 0;
    // The unit word written after a long distance of the rounded amount `distance`, so that the host can
    // choose singular or plural.
    virtual std::string getLongDistanceText(VLSettingUtils::DistanceUnit unit, int64_t distance) const = 0;
};

}  // namespace Velnora

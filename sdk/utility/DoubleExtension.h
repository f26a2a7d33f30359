#pragma once

// Operations on a number for the host's screens: distances in metres turned into short texts in the
// user's unit system (an integer amount and a unit word that the host supplies through its
// `LocalizationProvider`), and counts turned into compact texts such as "1.5k". `self` is the value
// worked on. Stateless; every operation may be called from any thread.
//
// Domain: a value that is not a number gives the provider's error text as a distance and "nan" from
// `formatPoints`; amounts beyond the 64-bit range saturate at its ends.

#include <cstdint>
#include <string>

#include "sdk/utility/LocalizationProvider.h"

namespace Velnora {

class DoubleExtension {
  public:
    // Metres per kilometre; also where metric distances switch from metres to kilometres.
    static constexpr double numberOfMetersInKm = 1000.0;
    // Feet per mile; also where imperial distances switch from feet to miles.
    static constexpr double numberOfFeetInMiles = 5280.0;

    // `self` metres in kilometres, feet and miles.
    static double metersToKm(double self) { return self / numberOfMetersInKm; }
    static double metersToFeet(double self) { return self * 3.28084; }
    static double metersToMiles(double self) { return self * 0.000621371; }

    // `self` rounded up (towards positive infinity) to `places` decimal places: 1.23 with 1 place gives
    // 1.3, and 1.2 stays 1.2.
    static double roundToPlaces(double self, int64_t places);
    // `self` rounded to the nearest integer, halves away from zero (2.5 gives 3, -2.5 gives -3), and 1 in
    // place of 0, so that a distance never shows as 0. Not a number gives 1.
    static int64_t roundUp(double self);

    // Compact text of a count: below 1000 the number itself ("950", "12.5"); from 1000 the thousands
    // with "k" ("1k", "1.3k", rounded up to one place); from a million the millions with "M" ("2.5M").
    static std::string formatPoints(double self);

    // The distance `self` (metres) as "<amount> <unit word>" in the preferred unit system: the settings'
    // distance unit (feet and miles select feet and miles; metres and kilometres select metres and
    // kilometres; automatic follows the current locale). The short form takes the provider's short unit
    // word, the long form its word for the amount. A negative distance gives the provider's error text.
    static std::string shortDistance(double self, const LocalizationProvider& localizationProvider);
    static std::string longDistance(double self, const LocalizationProvider& localizationProvider);

    // The same texts in a fixed unit system: metres below 1000 m, else kilometres; feet below 5280 ft,
    // else miles. The error text is asked with the amount in metres or in feet.
    static std::string shortDistanceInMetric(double self, const LocalizationProvider& localizationProvider);
    static std::string shortDistanceImperial(double self, const LocalizationProvider& localizationProvider);
    static std::string longDistanceInMetric(double self, const LocalizationProvider& localizationProvider);
    static std::string longDistanceImperial(double self, const LocalizationProvider& localizationProvider);

    // `amount` as the current locale writes an integer, one blank and `units`: "1,000 m" in en_US.
    static std::string getLocalized(int64_t amount, const std::string& units);
};

}  // namespace Velnora

#include "sdk/utility/DoubleExtension.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/PlatformLocale.h"
#include "sdk/utility/VLSettingUtils.h"

namespace Velnora {

namespace {

using DistanceUnit = VLSettingUtils::DistanceUnit;

// 2^63: the first double above the 64-bit signed range.
constexpr double kInt64Limit = 9223372036854775808.0;

bool fitsInt64(double value) { return value >= -kInt64Limit && value < kInt64Limit; }

// `value` (already whole) as an integer, saturated at the ends of the 64-bit range.
int64_t saturatedInteger(double value) {
    if (value >= kInt64Limit) return std::numeric_limits<int64_t>::max();
    if (value < -kInt64Limit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

// The shortest decimal text that reads back as `value`, always with a fractional part or an exponent
// ("1.5", "1000.0", "1e+20").
std::string shortestText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

// A whole number in range as its integer digits, anything else in its shortest decimal text.
std::string numberText(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && fitsInt64(value))
        return std::to_string(static_cast<int64_t>(value));
    return shortestText(value);
}

bool prefersImperial() {
    switch (VLSettingUtils::shared()->preferredDistanceUnit()) {
        case DistanceUnit::feet:
        case DistanceUnit::miles:
            return true;
        case DistanceUnit::meters:
        case DistanceUnit::kilometers:
            return false;
        case DistanceUnit::automatic:
            break;
    }
    return !PlatformLocale::usesMetricSystem();
}

// A distance of `amount` display units, where `step` display units make one long unit: the error text
// when the amount is negative (or not a number), else the rounded amount of the small or the long unit.
std::string distanceText(double amount, double step, DistanceUnit smallUnit, DistanceUnit longUnit,
                         bool longForm, const LocalizationProvider& provider) {
    if (!(amount >= 0)) return provider.getErrorText(amount);
    const bool small = amount < step;
    const int64_t rounded = DoubleExtension::roundUp(small ? amount : amount / step);
    const DistanceUnit unit = small ? smallUnit : longUnit;
    const std::string word =
        longForm ? provider.getLongDistanceText(unit, rounded) : provider.getDistanceText(unit);
    return DoubleExtension::getLocalized(rounded, word);
}

std::string metricText(double self, bool longForm, const LocalizationProvider& provider) {
    return distanceText(self, DoubleExtension::numberOfMetersInKm, DistanceUnit::meters,
                        DistanceUnit::kilometers, longForm, provider);
}

std::string imperialText(double self, bool longForm, const LocalizationProvider& provider) {
    return distanceText(DoubleExtension::metersToFeet(self), DoubleExtension::numberOfFeetInMiles,
                        DistanceUnit::feet, DistanceUnit::miles, longForm, provider);
}

// The count `x` in units of `scale` with `suffix`: whole numbers without a fraction, others rounded up
// to one place.
std::string scaledPoints(double x, double scale, const char* suffix) {
    const double t = x / scale;
    if (t == std::trunc(t) && fitsInt64(t)) return std::to_string(static_cast<int64_t>(t)) + suffix;
    return shortestText(DoubleExtension::roundToPlaces(t, 1)) + suffix;
}

}  // namespace

double DoubleExtension::roundToPlaces(double self, int64_t places) {
    const double divisor = std::pow(10.0, static_cast<double>(places));
    return std::ceil(self * divisor) / divisor;
}

int64_t DoubleExtension::roundUp(double self) {
    if (std::isnan(self)) return 1;
    const int64_t rounded = saturatedInteger(std::round(self));
    return rounded == 0 ? 1 : rounded;
}

std::string DoubleExtension::formatPoints(double self) {
    if (self >= 1000.0 && self < 1000000.0) return scaledPoints(self, 1000.0, "k");
    if (self >= 1000000.0) return scaledPoints(self, 1000000.0, "M");
    return numberText(self);
}

std::string DoubleExtension::shortDistance(double self, const LocalizationProvider& localizationProvider) {
    return prefersImperial() ? shortDistanceImperial(self, localizationProvider)
                             : shortDistanceInMetric(self, localizationProvider);
}

std::string DoubleExtension::longDistance(double self, const LocalizationProvider& localizationProvider) {
    return prefersImperial() ? longDistanceImperial(self, localizationProvider)
                             : longDistanceInMetric(self, localizationProvider);
}

std::string DoubleExtension::shortDistanceInMetric(double self,
                                                   const LocalizationProvider& localizationProvider) {
    return metricText(self, false, localizationProvider);
}

std::string DoubleExtension::shortDistanceImperial(double self,
                                                   const LocalizationProvider& localizationProvider) {
    return imperialText(self, false, localizationProvider);
}

std::string DoubleExtension::longDistanceInMetric(double self,
                                                  const LocalizationProvider& localizationProvider) {
    return metricText(self, true, localizationProvider);
}

std::string DoubleExtension::longDistanceImperial(double self,
                                                  const LocalizationProvider& localizationProvider) {
    return imperialText(self, true, localizationProvider);
}

std::string DoubleExtension::getLocalized(int64_t amount, const std::string& units) {
    return PlatformLocale::formatInteger(amount) + " " + units;
}

}  // namespace Velnora

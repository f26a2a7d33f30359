/*
 * Parses a date text in a given pattern and zone, logging the request before the attempt and an
 * error line after a failure.
 */
#include "bridge/utils/VLObjcDateUtils.h"

#include "bridge/support/VLBridgeServices.h"
#include "platform/PlatformDateFormat.h"

namespace Velnora {

namespace {

constexpr char kFunction[] = "+[VLObjcDateUtils getDate:formatString:timeZone:]";
constexpr char kLocale[] = "en_US";

}  // namespace

std::optional<double> VLObjcDateUtils::getDate_formatString_timeZone(const std::string& string,
                                                                     const std::string& formatString,
                                                                     const std::string& timeZone) {
    VLBridgeServices::objcP(1, kFunction, "string: %s, format: %s", string.c_str(), formatString.c_str());
    const std::optional<double> date = PlatformDateFormat::parse(string, formatString, kLocale, timeZone);
    // Failure is told by an empty optional, not by 0, because 0 is itself a valid date: the start
    // of 1970 in UTC.
    if (!date) {
        VLBridgeServices::objcP(3, kFunction,
                                "Cannot format date. formatString: %s, dataString: %s, timeZone: %s",
                                formatString.c_str(), string.c_str(), timeZone.c_str());
    }
    return date;
}

}  // namespace Velnora

#pragma once

// The device's locale settings: the current locale, the current time zone and the user's ordered
// preferred languages. Tests (and a host) may fix the locale and the zone; until then they are the
// system's. Every operation may be called from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Velnora {

class PlatformLocale {
  public:
    // The current locale's identifier, for example "en_US".
    static std::string currentIdentifier();
    // Fixes the current locale; nothing returns to the system's.
    static void setCurrentIdentifier(std::optional<std::string> identifier);

    // The current time zone's identifier, for example "America/Toronto".
    static std::string currentTimeZoneIdentifier();
    // Fixes the current time zone; nothing returns to the system's.
    static void setCurrentTimeZoneIdentifier(std::optional<std::string> identifier);

    // The user's preferred languages, most preferred first: the text list stored under
    // "AppleLanguages" in the user-defaults store; empty when there is none.
    static std::vector<std::string> preferredLanguages();

    // The language code of locale `identifier` ("fr" for "fr_CA"), or nothing when it names none.
    static std::optional<std::string> languageCode(const std::string& identifier);

    // The ISO 3166-1 two-letter country codes, in the platform's order.
    static std::vector<std::string> isoCountryCodes();

    // Whether the current locale measures in metric units: false for the locales that use US units
    // (en_US, for example), true otherwise (the United Kingdom's mixed system included).
    static bool usesMetricSystem();

    // `value` as the current locale writes an integer, with its digits and group separators ("1,000" in
    // en_US, "1.000" in de_DE); the plain decimal digits when the locale cannot format numbers.
    static std::string formatInteger(int64_t value);
};

}  // namespace Velnora

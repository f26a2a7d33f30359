#pragma once

// Operations on UTF-8 texts for the SDK and the host: emptiness, translation through the SDK's own
// bundle, country codes from country names, time-zone names and access to a character by position.
// "Character" means a user-perceived character (an extended grapheme cluster). Every operation may be
// called from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Velnora {

class StringExtension {
  public:
    // True when `self` has at least one character (a single blank counts).
    static bool isNotEmpty(std::string_view self);

    // The translation of key `self` from the SDK bundle's language folder `languageCode` ("fr" reads
    // "fr.lproj"; without a code, the first language folder of the bundle). `defaultString` when the
    // bundle or the folder is missing, or when the folder has no translation (the key itself when
    // `defaultString` is empty).
    static std::string localized(const std::string& self, const std::optional<std::string>& languageCode,
                                 const std::string& defaultString);
    // The same in the device's preferred language; `defaultString` when no language can be found.
    static std::string localized(const std::string& self, const std::string& defaultString);

    // The ISO 3166-1 two-letter code of the country named `self`, compared without regard to letter case
    // with each country's English name and its name in the current locale; nothing when none matches.
    static std::optional<std::string> getCountryCode(const std::string& self);

    // The full name, in the current locale, of time zone `self` (for example "America/Toronto") at the
    // present moment, such as "Eastern Daylight Time"; nothing when `self` names no zone.
    static std::optional<std::string> timeZoneFullName(const std::string& self);

    // The character at `position`, counted in characters from the start; nothing when the position lies
    // outside the text.
    static std::optional<std::string> characterAt(const std::string& self, int64_t position);

  private:
    static std::optional<std::string> getPreferredLanguage();
};

}  // namespace Velnora

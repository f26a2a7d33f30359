#include "sdk/utility/StringExtension.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <vector>

#include "engine/utils/tools/TimeHelper.h"
#include "platform/PlatformBundle.h"
#include "platform/PlatformLocale.h"
#include "sdk/utility/AppBundle.h"

namespace Velnora {

namespace {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

bool StringExtension::isNotEmpty(std::string_view self) { return !self.empty(); }

std::string StringExtension::localized(const std::string& self,
                                       const std::optional<std::string>& languageCode,
                                       const std::string& defaultString) {
    const auto bundle = AppBundle::shared().bundle();
    if (!bundle) return defaultString;
    const auto folder = bundle->pathForResource(languageCode, "lproj");
    if (!folder) return defaultString;
    const auto language = PlatformBundle::bundleWithPath(*folder);
    if (!language) return defaultString;
    return language->localizedString(self, defaultString);
}

std::string StringExtension::localized(const std::string& self, const std::string& defaultString) {
    const auto language = getPreferredLanguage();
    if (!language) return defaultString;
    return localized(self, language, defaultString);
}

std::optional<std::string> StringExtension::getPreferredLanguage() {
    const std::vector<std::string> preferred = PlatformLocale::preferredLanguages();
    if (!preferred.empty()) return PlatformLocale::languageCode(preferred.front()).value_or("en");
    return PlatformLocale::languageCode(PlatformLocale::currentIdentifier());
}

std::optional<std::string> StringExtension::getCountryCode(const std::string& self) {
    const icu::Locale& root = icu::Locale::getRoot();
    const icu::UnicodeString name = unicode(self).toLower(root);
    const icu::Locale english("en");
    const icu::Locale current(PlatformLocale::currentIdentifier().c_str());
    for (const std::string& code : PlatformLocale::isoCountryCodes()) {
        const icu::Locale country("", code.c_str());
        icu::UnicodeString displayed;
        if (country.getDisplayCountry(english, displayed).toLower(root) == name) return code;
        displayed.remove();
        if (country.getDisplayCountry(current, displayed).toLower(root) == name) return code;
    }
    return std::nullopt;
}

std::optional<std::string> StringExtension::timeZoneFullName(const std::string& self) {
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(unicode(self)));
    if (!zone || *zone == icu::TimeZone::getUnknown()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString("zzzz"),
                                 icu::Locale(PlatformLocale::currentIdentifier().c_str()), status);
    if (U_FAILURE(status)) return std::nullopt;
    format.setTimeZone(*zone);
    icu::UnicodeString text;
    format.format(VelnoraCpp::TimeHelper::unixTime_ms(), text);
    return utf8(text);
}

std::optional<std::string> StringExtension::characterAt(const std::string& self, int64_t position) {
    if (position < 0) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !characters) return std::nullopt;
    const icu::UnicodeString text = unicode(self);
    characters->setText(text);
    int32_t start = characters->first();
    for (int64_t i = 0; i < position && start != icu::BreakIterator::DONE; ++i) start = characters->next();
    if (start == icu::BreakIterator::DONE) return std::nullopt;
    const int32_t end = characters->next();
    if (end == icu::BreakIterator::DONE) return std::nullopt;
    return utf8(icu::UnicodeString(text, start, end - start));
}

}  // namespace Velnora

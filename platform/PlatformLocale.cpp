/*
 * Answers locale questions through ICU, with process-wide overrides for the locale and the time
 * zone that win over the system's values. Number formatting and the metric test go through
 * currentIdentifier(), so a fixed locale steers them too, whereas preferredLanguages() reads the
 * user-defaults store and ignores both overrides. One mutex guards the two overrides and is
 * released before ICU is asked.
 */
#include "platform/PlatformLocale.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/timezone.h>
#include <unicode/ulocdata.h>
#include <unicode/unistr.h>

#include <memory>
#include <utility>

#include "engine/utils/tools/Mutex.h"
#include "platform/UserDefaults.h"

namespace Velnora {

namespace {

struct LocaleState {
    VelnoraCpp::Mutex mutex;
    std::optional<std::string> locale VL_GUARDED_BY(mutex);
    std::optional<std::string> timeZone VL_GUARDED_BY(mutex);
};

LocaleState& state() {
    // Allocated once and never freed, so a call during static destruction still finds a live
    // mutex.
    static LocaleState* const locales = new LocaleState();
    return *locales;
}

}  // namespace

std::string PlatformLocale::currentIdentifier() {
    {
        LocaleState& s = state();
        VelnoraCpp::MutexLock lock(s.mutex);
        if (s.locale) return *s.locale;
    }
    return icu::Locale::getDefault().getName();
}

void PlatformLocale::setCurrentIdentifier(std::optional<std::string> identifier) {
    LocaleState& s = state();
    VelnoraCpp::MutexLock lock(s.mutex);
    s.locale = std::move(identifier);
}

std::string PlatformLocale::currentTimeZoneIdentifier() {
    {
        LocaleState& s = state();
        VelnoraCpp::MutexLock lock(s.mutex);
        if (s.timeZone) return *s.timeZone;
    }
    // Asks the host anew instead of taking ICU's cached default zone; the returned object belongs
    // to the caller, hence the unique_ptr.
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    std::string text;
    if (zone) zone->getID(id).toUTF8String(text);
    return text.empty() ? "UTC" : text;
}

void PlatformLocale::setCurrentTimeZoneIdentifier(std::optional<std::string> identifier) {
    LocaleState& s = state();
    VelnoraCpp::MutexLock lock(s.mutex);
    s.timeZone = std::move(identifier);
}

std::vector<std::string> PlatformLocale::preferredLanguages() {
    return UserDefaults::standard().stringArrayForKey("AppleLanguages").value_or(std::vector<std::string>{});
}

std::optional<std::string> PlatformLocale::languageCode(const std::string& identifier) {
    const icu::Locale locale(identifier.c_str());
    // An identifier such as "_CA" parses but has an empty language, which the second test catches.
    if (locale.isBogus() || *locale.getLanguage() == '\0') return std::nullopt;
    return std::string(locale.getLanguage());
}

std::vector<std::string> PlatformLocale::isoCountryCodes() {
    std::vector<std::string> codes;
    // ICU owns this array and ends it with a null pointer.
    for (const char* const* code = icu::Locale::getISOCountries(); *code != nullptr; ++code)
        codes.emplace_back(*code);
    return codes;
}

bool PlatformLocale::usesMetricSystem() {
    UErrorCode status = U_ZERO_ERROR;
    const UMeasurementSystem system = ulocdata_getMeasurementSystem(currentIdentifier().c_str(), &status);
    // A failed lookup counts as metric.
    return U_FAILURE(status) || system != UMS_US;
}

std::string PlatformLocale::formatInteger(int64_t value) {
    UErrorCode status = U_ZERO_ERROR;
    // Built afresh on each call, so a new override shows in the next number.
    const std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createInstance(icu::Locale(currentIdentifier().c_str()), status));
    if (U_FAILURE(status) || !format) return std::to_string(value);
    icu::UnicodeString formatted;
    format->format(static_cast<int64_t>(value), formatted);
    std::string text;
    formatted.toUTF8String(text);
    return text;
}

}  // namespace Velnora

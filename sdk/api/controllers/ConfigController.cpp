#include "sdk/api/controllers/ConfigController.h"

#include <string_view>
#include <utility>
#include <vector>

#include "platform/PlatformBundle.h"
#include "platform/PlatformDevice.h"
#include "platform/PlatformLocale.h"
#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

// The constructor is protected, so the shared instance is made through this small subclass.
class SharedConfigController final : public ConfigController {};

// The codes other than English that choose their own language.
constexpr std::pair<std::string_view, VLLanguageType> kLanguages[] = {
    {"fr", VLLanguageType::french},   {"ar", VLLanguageType::arabic},     {"he", VLLanguageType::hebrew},
    {"ja", VLLanguageType::japanese}, {"pt", VLLanguageType::portuguese},
};

}  // namespace

ConfigController::ConfigController() : positioningSyncApi(VelnoraCoreSyncApi::shared()) {
    setLanguage(std::nullopt);
}

std::shared_ptr<ConfigController> ConfigController::shared() {
    return VLSharedInstance<SharedConfigController>::get();
}

void ConfigController::resetSharedForTesting() { VLSharedInstance<SharedConfigController>::reset(); }

ConfigController::Language ConfigController::languageFor(const std::optional<std::string>& code) {
    std::optional<std::string> tag = code;
    if (!tag) {
        const std::vector<std::string> preferred = PlatformLocale::preferredLanguages();
        if (!preferred.empty()) tag = preferred.front();
    }
    if (!tag) return {};
    const std::string_view language = std::string_view(*tag).substr(0, tag->find('-'));
    for (const auto& [languageCode, type] : kLanguages) {
        if (language == languageCode) return {type, std::string(languageCode)};
    }
    return {};
}

void ConfigController::setLanguage(const std::optional<std::string>& code) {
    Language language = languageFor(code);
    VelnoraCpp::MutexLock lock(mutex_);
    currentLanguage_ = std::move(language);
}

EnumSdkMode ConfigController::getSdkMode() { return positioningSyncApi->getSdkMode(); }

DeviceInfo ConfigController::getDeviceInfo() {
    const PlatformDevice& device = PlatformDevice::current();
    const std::shared_ptr<const PlatformBundle> bundle = PlatformBundle::mainBundle();
    std::optional<std::string> identifier;
    if (bundle) identifier = bundle->infoString("CFBundleIdentifier");
    return DeviceInfo("Apple", device.model(), device.modelName(), device.systemName(),
                      device.systemVersion(), identifier.value_or("Velnora"),
                      positioningSyncApi->getAppVersion());
}

std::string ConfigController::getLanguageCode() { return currentLanguage().code; }

void ConfigController::setCode(const std::string& languageCode) { setLanguage(languageCode); }

ConfigController::Language ConfigController::currentLanguage() const {
    VelnoraCpp::MutexLock lock(mutex_);
    return currentLanguage_;
}

}  // namespace Velnora

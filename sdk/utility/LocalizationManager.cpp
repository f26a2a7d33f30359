#include "sdk/utility/LocalizationManager.h"

#include <optional>
#include <vector>

#include "platform/PlatformLocale.h"
#include "sdk/utility/AppBundle.h"

namespace Velnora {

LocalizationManager& LocalizationManager::shared() {
    static LocalizationManager* const instance = new LocalizationManager();
    return *instance;
}

std::shared_ptr<const PlatformBundle> LocalizationManager::getLocalizedBundle() const {
    const std::vector<std::string> languages = PlatformLocale::preferredLanguages();
    if (!languages.empty()) {
        if (const auto framework = PlatformBundle::frameworkBundle()) {
            if (const auto folder = framework->pathForResource(languages.front(), "lproj")) {
                if (auto language = PlatformBundle::bundleWithPath(*folder)) return language;
            }
        }
    }
    return AppBundle::shared().bundle();
}

std::string LocalizationManager::getLocalizedString(const std::string& text,
                                                    const std::string& comment) const {
    (void)comment;
    const auto bundle = shared().getLocalizedBundle();
    if (!bundle) return text;
    return bundle->localizedString(text, text);
}

}  // namespace Velnora

/*
 * Translates a text by picking a bundle for the user's language and looking the text up there.
 * Without any bundle the text comes back unchanged. The language is read again on each lookup, so
 * nothing is cached here.
 */
#include "sdk/utility/LocalizationManager.h"

#include <atomic>
#include <optional>
#include <vector>

#include "platform/PlatformLocale.h"
#include "sdk/utility/AppBundle.h"

namespace Velnora {

namespace {

std::atomic<LocalizationManager*> replacementForTesting{nullptr};

}  // namespace

LocalizationManager& LocalizationManager::shared() {
    // Checked on every call, so storing null brings the real instance back. The replacement is not
    // owned and must outlive its use.
    if (LocalizationManager* const replacement = replacementForTesting.load()) return *replacement;
    static LocalizationManager* const instance = new LocalizationManager();
    return *instance;
}

void LocalizationManager::setSharedForTesting(LocalizationManager* replacement) {
    replacementForTesting.store(replacement);
}

std::shared_ptr<const PlatformBundle> LocalizationManager::getLocalizedBundle() const {
    const std::vector<std::string> languages = PlatformLocale::preferredLanguages();
    if (!languages.empty()) {
        if (const auto framework = PlatformBundle::frameworkBundle()) {
            // Only the first preferred language is tried; if its folder or bundle is missing, the
            // SDK's own bundle answers, not the second language.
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

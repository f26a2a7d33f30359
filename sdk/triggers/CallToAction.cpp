/*
 * Looks up a button's label, giving the same empty string for no map and no entry.
 */
#include "sdk/triggers/CallToAction.h"

namespace Velnora {

std::string CallToAction::textLanguage(const std::string& languageCode) const {
    if (!text_) return "";
    const auto found = text_->find(languageCode);
    return found == text_->end() ? std::string() : found->second;
}

}  // namespace Velnora

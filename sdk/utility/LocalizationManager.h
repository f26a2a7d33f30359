#pragma once

// Translated texts of the SDK: picks the SDK bundle's folder for the user's first preferred language and
// looks texts up in its default table. Stateless; the bundle is found again on every call, so a change of
// the preferred languages takes effect at the next lookup. Every operation may be called from any thread.

#include <memory>
#include <string>

#include "platform/PlatformBundle.h"

namespace Velnora {

class LocalizationManager {
  public:
    LocalizationManager() = default;
    virtual ~LocalizationManager() = default;

    // The shared instance, made on first use (once, also under concurrent first use); never destroyed.
    static LocalizationManager& shared();
    // Makes `shared` answer `replacement` (not owned; it must outlive its use), or the built-in instance
    // again when null. For tests.
    static void setSharedForTesting(LocalizationManager* replacement);

    // The bundle to take string tables from: the SDK bundle's "<language>.lproj" folder for the first
    // preferred language (an exact folder name: "fr-CA" does not fall back to "fr"), else the SDK's own
    // bundle (`AppBundle`). Null only when the SDK bundle's folder is missing.
    virtual std::shared_ptr<const PlatformBundle> getLocalizedBundle() const;

    // The translation of `text` from the default table of the shared instance's `getLocalizedBundle()`,
    // or `text` itself when the table has no entry for it. `comment` is the translator's note; it does
    // not change the result.
    virtual std::string getLocalizedString(const std::string& text, const std::string& comment) const;
};

}  // namespace Velnora

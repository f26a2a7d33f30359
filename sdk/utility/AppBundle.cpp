/*
 * Gives out the platform's framework bundle through one shared, never-freed instance whose lookup
 * subclasses may override.
 */
#include "sdk/utility/AppBundle.h"

namespace Velnora {

AppBundle& AppBundle::shared() {
    static AppBundle* const instance = new AppBundle();
    return *instance;
}

std::shared_ptr<const PlatformBundle> AppBundle::bundle() const { return PlatformBundle::frameworkBundle(); }

}  // namespace Velnora

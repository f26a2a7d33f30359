/*
 * Reads the content manager's content and default language codes on each call.
 */
#include "sdk/content/ContentLanguages.h"

#include "sdk/content/CMSManager.h"

namespace Velnora {

ContentLanguages ContentLanguages::now() {
    return {CMSManager::getLanguageCode(), CMSManager::getDefaultLanguageCode()};
}

}  // namespace Velnora

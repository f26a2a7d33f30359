#pragma once

// The two language codes the content store's reads choose texts by: the user's (the device locale's
// language code, else "en") and the default one ("en"). The content manager answers with these too.

#include <string>

#include "platform/PlatformLocale.h"

namespace Velnora::ContentLanguageCodes {

inline std::string defaultCode() { return "en"; }

inline std::string userCode() {
    return PlatformLocale::languageCode(PlatformLocale::currentIdentifier()).value_or(defaultCode());
}

}  // namespace Velnora::ContentLanguageCodes

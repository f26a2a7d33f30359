#pragma once

// User-interface constants for the host's screens. The three groups are shared instances made on first
// use (once, also under concurrent first use) that live until the process ends.

#include "sdk/utility/VLUIColorMeta.h"
#include "sdk/utility/VLUICornerRadiusMeta.h"
#include "sdk/utility/VLUITextMeta.h"

namespace Velnora {

class VLUIMeta {
  public:
    static const VLUIColorMeta& color() {
        static const VLUIColorMeta* const instance = new VLUIColorMeta();
        return *instance;
    }
    static const VLUICornerRadiusMeta& cornerRadius() {
        static const VLUICornerRadiusMeta* const instance = new VLUICornerRadiusMeta();
        return *instance;
    }
    static const VLUITextMeta& text() {
        static const VLUITextMeta* const instance = new VLUITextMeta();
        return *instance;
    }
    // Seconds.
    static constexpr float mapLocationChangeAnimationDuration = 0.4f;
};

}  // namespace Velnora

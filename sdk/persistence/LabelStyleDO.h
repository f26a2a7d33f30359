#pragma once

// How an entity's label and icon are drawn in one language, as the content store keeps it for buildings
// and stores: each value absent when the reply gives none (the location flag and coordinates also when
// it gives no location).

#include <optional>

namespace Velnora {

struct LabelStyleDO {
    std::optional<bool> textStyleLocationSet;
    std::optional<double> textStyleLocationX;
    std::optional<double> textStyleLocationY;
    std::optional<float> textStyleRotation;
    std::optional<bool> iconStyleLocationSet;
    std::optional<double> iconStyleLocationX;
    std::optional<double> iconStyleLocationY;
    std::optional<bool> iconStyleRotationSet;
    std::optional<float> iconStyleRotation;
    std::optional<float> iconStyleSize;
    std::optional<bool> styleUseIcon;
    std::optional<bool> styleUseText;
    std::optional<bool> mobileSettingFreeRotation;

    bool operator==(const LabelStyleDO&) const = default;
};

}  // namespace Velnora

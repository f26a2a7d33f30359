#pragma once

// How an entity's label and icon are drawn in one language, as the content store keeps it for buildings
// and stores: each value absent when the reply gives none (the location flag and coordinates also when
// it gives no location).

#include <optional>
#include <vector>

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

// A reply's label or icon location as the style keeps it: the flag with the first and the last number.
// An empty list (like none) writes nothing: a flag without coordinates would anchor the label at 0, 0.
inline void storeLocation(const std::optional<std::vector<double>>& points, std::optional<bool>& set,
                          std::optional<double>& x, std::optional<double>& y) {
    if (!points || points->empty()) return;
    set = true;
    x = points->front();
    y = points->back();
}

}  // namespace Velnora

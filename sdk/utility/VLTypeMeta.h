#pragma once

// Image-type codes of content images.

#include <optional>
#include <string_view>

namespace Velnora {

class VLTypeMeta {
  public:
    // A compressed or an expanded image; `raw` gives its text code.
    enum class imageType { compressed, expanded };

    // "cp-" or "ep-".
    static std::string_view raw(imageType type) { return type == imageType::compressed ? "cp-" : "ep-"; }
    // The type whose code is exactly `text` (letter case and blanks matter); nothing for any other text.
    static std::optional<imageType> imageTypeFromRaw(std::string_view text) {
        if (text == "cp-") return imageType::compressed;
        if (text == "ep-") return imageType::expanded;
        return std::nullopt;
    }
};

}  // namespace Velnora

#pragma once

// An image file named by its identifier on the file-storage service.

#include <optional>
#include <string>
#include <tuple>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// "filerId" optional; an empty object is an image without an identifier and writes back as {}.
struct ImageInfo {
    std::optional<std::string> filerId;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() { return std::tuple{jsonField("filerId", &ImageInfo::filerId)}; }
    bool operator==(const ImageInfo&) const = default;
};

}  // namespace Velnora

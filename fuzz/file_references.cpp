// The map-style and image references come inside server replies (the property list, campaign
// creatives). Any bytes must decode or refuse without a fault, and what decodes must encode and decode
// again unchanged; a style reference read alone and as the base map's style must agree.

#include <cstdint>
#include <string_view>

#include "fuzz/ReplyRoundTrip.h"
#include "sdk/models/ImageInfo.h"
#include "sdk/models/MapStyleFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace VelnoraCpp::fuzz;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto style = decodeAndRoundTrip<Velnora::MapStyleFile>(text);
    const auto baseStyle = decodeAndRoundTrip<Velnora::BaseMapStyle>(text);
    check(style.has_value() == baseStyle.has_value());
    if (style) check(*style == *baseStyle);
    decodeAndRoundTrip<Velnora::ImageInfo>(text);
    return 0;
}

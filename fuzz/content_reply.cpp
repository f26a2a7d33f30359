// Content replies arrive from the content server as one reply object (a building) or an array of them
// (the property batch), and come back from their file copies. Any bytes must decode or refuse without a
// fault, and what decodes must survive its file copy; the map entity and information records are also
// decoded alone so that small inputs reach them. The sanitizers catch any other fault.

#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/ReplyRoundTrip.h"
#include "sdk/models/EntitiesResponse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace VelnoraCpp::fuzz;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    decodeAndRoundTrip<Velnora::EntitiesResponse>(text);
    decodeAndRoundTrip<std::vector<Velnora::EntitiesResponse>>(text);
    decodeAndRoundTrip<Velnora::Entity>(text);
    decodeAndRoundTrip<Velnora::EntityInfo>(text);
    return 0;
}

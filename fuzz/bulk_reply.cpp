// The bulk property reply and its building records are read from outside bytes by hosts. Any bytes must
// decode or refuse without a fault, and what decodes must encode and decode again unchanged. The
// sanitizers catch any other fault.

#include <cstdint>
#include <string_view>

#include "fuzz/ReplyRoundTrip.h"
#include "sdk/models/PropertyBulkResponse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace VelnoraCpp::fuzz;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    decodeAndRoundTrip<Velnora::PropertyBulkResponse>(text);
    decodeAndRoundTrip<Velnora::BuildingInfoJson>(text);
    return 0;
}

// Category replies (a property's tree and the global tree, in both forms), the category reference of a
// map entity and the destination-instruction document arrive from the content server and come back from
// their file copies. Any bytes must decode or refuse without a fault, and what decodes must survive its
// copy. The sanitizers catch any other fault.

#include <cstdint>
#include <string_view>

#include "fuzz/ReplyRoundTrip.h"
#include "sdk/models/CategoryInfo.h"
#include "sdk/models/DestinationInstructionsEntity.h"
#include "sdk/models/GlobalCategoriesResponse.h"
#include "sdk/models/GlobalCategoriesResponse2.h"
#include "sdk/models/PropertyCategoriesResponse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace VelnoraCpp::fuzz;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto property = decodeAndRoundTrip<Velnora::PropertyCategoriesResponse>(text);
    const auto global = decodeAndRoundTrip<Velnora::GlobalCategoriesResponse2>(text);
    // The global reply is the property reply with a required image base address.
    if (global) check(property.has_value() && property->imageBaseUrl == global->imageBaseUrl);
    decodeAndRoundTrip<Velnora::GlobalCategoriesResponse>(text);
    decodeAndRoundTrip<Velnora::CategoryInfo>(text);
    decodeAndRoundTrip<Velnora::DestinationInstructionsEntity>(text);
    return 0;
}

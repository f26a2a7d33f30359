// Campaign JSON from the host decoded into the SDK's marketing model: a campaign, a list of them, and the
// parts a campaign is made of (creative, call to action, trigger, location rule, home entity), each alone
// so that small inputs reach them. Any bytes decode or fail with one of the decoder's kinds; what decodes
// encodes, decodes again into an equal value and encodes again into the same text.

#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/ReplyRoundTrip.h"
#include "sdk/search/HomeEntity.h"
#include "sdk/triggers/CallToAction.h"
#include "sdk/triggers/Creative.h"
#include "sdk/triggers/LocationInfo.h"
#include "sdk/triggers/Trigger.h"
#include "sdk/triggers/campaigns/Campaign.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace VelnoraCpp::fuzz;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    decodeAndRoundTrip<Velnora::Campaign>(text);
    decodeAndRoundTrip<std::vector<Velnora::Campaign>>(text);
    decodeAndRoundTrip<Velnora::Creative>(text);
    decodeAndRoundTrip<Velnora::CallToAction>(text);
    decodeAndRoundTrip<Velnora::Trigger>(text);
    decodeAndRoundTrip<Velnora::LocationInfo>(text);
    decodeAndRoundTrip<Velnora::HomeEntity>(text);
    return 0;
}

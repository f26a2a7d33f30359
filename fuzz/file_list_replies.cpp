// The positioning-data server's two file-list replies are outside bytes: each must read as a whole
// reply or fail with one of the decoder's kinds, never fault, and a reply that reads must write back to
// JSON that reads again and writes to the same text. The sanitizers catch any other fault.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/ReplyRoundTrip.h"
#include "sdk/network/VLNetworkUtils.h"
#include "sdk/store/BuildingDataListItemResponse.h"
#include "sdk/store/VLMapDataResponse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As the downloader reads a reply body: made valid UTF-8 first.
    const std::string text = Velnora::VLNetworkUtils::normalizedUtf8(std::vector<uint8_t>(data, data + size));
    VelnoraCpp::fuzz::decodeAndRoundTrip<Velnora::VLMapDataResponse>(text);
    VelnoraCpp::fuzz::decodeAndRoundTrip<Velnora::BuildingDataListResponse>(text);
    return 0;
}

// The content server's latest-version reply of a property arrives as outside bytes: the transport makes
// them valid UTF-8 and decodes them as a map from text to text, whose "syncId" becomes the property's
// latest version in the synchronisation's comparison. Decoding must succeed or refuse without a fault; a
// reply that decodes must encode and decode again into the same map. The sanitizers catch any other fault.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"
#include "sdk/network/PropertySyncInfo.h"
#include "sdk/network/VLNetworkUtils.h"

namespace {

using Reply = std::map<std::string, std::string>;

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    Velnora::DecodeResult<Reply> decoded =
        Velnora::JsonDecoder::decode<Reply>(Velnora::VLNetworkUtils::normalizedUtf8(bytes));
    if (!decoded) return 0;
    const Reply& reply = decoded.value();
    const std::optional<std::string> encoded = Velnora::JsonEncoder::encode(reply);
    check(encoded.has_value());
    Velnora::DecodeResult<Reply> again = Velnora::JsonDecoder::decode<Reply>(*encoded);
    check(again.ok());
    check(again.value() == reply);

    // The same version as stored never asks for a download, whatever text it is.
    const auto found = reply.find("syncId");
    if (found != reply.end())
        check(!Velnora::PropertySyncInfo{1, found->second, found->second}.shouldDownload());
    return 0;
}

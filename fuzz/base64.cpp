// Base64 text arrives from the host. Arbitrary text is decoded leniently (both output forms must agree);
// encoding the bytes gives canonical text that decodes to the same bytes and encodes to itself again.
// The input read as raw bytes must survive encode then decode unchanged.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/utils/helpers/StringHelper.h"

using VelnoraCpp::StringHelper;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::vector<uint8_t> bytes;
    StringHelper::base64_decode(bytes, text);
    std::string byteText;
    StringHelper::base64_decode(byteText, text);
    if (byteText != std::string(bytes.begin(), bytes.end())) {
        std::abort();
    }

    std::string canonical;
    StringHelper::base64_encode(canonical, bytes);
    std::vector<uint8_t> again;
    StringHelper::base64_decode(again, canonical);
    std::string canonicalAgain;
    StringHelper::base64_encode(canonicalAgain, again);
    if (again != bytes || canonicalAgain != canonical || canonical.size() % 4 != 0) {
        std::abort();
    }

    std::string encoded;
    StringHelper::base64_encode(encoded, data, size);
    std::string decoded;
    StringHelper::base64_decode(decoded, encoded);
    if (decoded != text) {
        std::abort();
    }
    return 0;
}

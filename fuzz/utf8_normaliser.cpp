// Reply bodies are made valid UTF-8 before they are decoded. Whatever the bytes, the result must be
// well-formed UTF-8, valid input must come back unchanged, and a second pass must change nothing. Each
// replacement stands for at least one input byte, so the result is at most three times the input.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/Utf8Oracle.h"
#include "sdk/network/VLNetworkUtils.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    const std::string input(bytes.begin(), bytes.end());
    const std::string normalised = Velnora::VLNetworkUtils::normalizedUtf8(bytes);
    check(Velnora::fuzz::isWellFormedUtf8(normalised));
    if (Velnora::fuzz::isWellFormedUtf8(input)) check(normalised == input);
    check(normalised.size() <= 3 * input.size());
    const std::vector<uint8_t> again(normalised.begin(), normalised.end());
    check(Velnora::VLNetworkUtils::normalizedUtf8(again) == normalised);
    return 0;
}

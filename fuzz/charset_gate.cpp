// The text gate reads a server's "Content-Type" header and judges the body by it. The input is the
// header text up to the first line feed, then the body. The parsed media type and character set must be
// lower case and free of the separators they were cut at; a binary type always passes; a UTF-8 text type
// passes exactly when the body is well-formed UTF-8.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/Utf8Oracle.h"
#include "sdk/network/VLCharsetGate.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

bool hasUpperCase(std::string_view text) {
    for (const char c : text)
        if (c >= 'A' && c <= 'Z') return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\n');
    const std::string_view contentType = input.substr(0, split);
    const std::string_view body =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    const std::string mediaType = Velnora::VLCharsetGate::mediaType(contentType);
    check(!hasUpperCase(mediaType));
    check(mediaType.find(';') == std::string::npos);
    const std::optional<std::string> charset = Velnora::VLCharsetGate::charset(contentType);
    if (charset) {
        check(!charset->empty());
        check(!hasUpperCase(*charset));
    }
    const bool passes = Velnora::VLCharsetGate::passes(contentType, body);
    if (!Velnora::VLCharsetGate::isTextual(mediaType)) check(passes);
    if (Velnora::VLCharsetGate::isTextual(mediaType) && charset &&
        (*charset == "utf-8" || *charset == "utf8"))
        check(passes == Velnora::fuzz::isWellFormedUtf8(body));
    if (Velnora::VLCharsetGate::isTextual(mediaType) && !charset) check(passes);
    return 0;
}

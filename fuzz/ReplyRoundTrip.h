// The oracle the reply fuzz targets share: a reply that decodes must encode, decode again into an equal
// reply (for a reply type that has an equality) and encode again into the same text, since the file
// copies and the backup rely on it. A reply that does not decode must fail with one of the decoder's
// kinds.
#pragma once

#include <concepts>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"

namespace VelnoraCpp::fuzz {

inline void check(bool condition) {
    if (!condition) std::abort();
}

// Decodes `text` as a `Reply` and checks the round trip; the decoded reply, or nothing.
template <class Reply>
std::optional<Reply> decodeAndRoundTrip(std::string_view text) {
    using Velnora::DecodingErrorKind;
    Velnora::DecodeResult<Reply> decoded = Velnora::JsonDecoder::decode<Reply>(text);
    if (!decoded) {
        const DecodingErrorKind kind = decoded.error().kind;
        check(kind == DecodingErrorKind::dataCorrupted || kind == DecodingErrorKind::keyNotFound ||
              kind == DecodingErrorKind::valueNotFound || kind == DecodingErrorKind::typeMismatch);
        return std::nullopt;
    }
    const std::optional<std::string> encoded = Velnora::JsonEncoder::encode(decoded.value());
    // A value JSON cannot carry (a text that is not UTF-8 never decodes, so only a number could): the
    // reply is then not stored.
    if (!encoded) return std::move(decoded).value();
    Velnora::DecodeResult<Reply> again = Velnora::JsonDecoder::decode<Reply>(*encoded);
    check(again.ok());
    if constexpr (std::equality_comparable<Reply>) check(again.value() == decoded.value());
    check(Velnora::JsonEncoder::encode(again.value()) == encoded);
    return std::move(decoded).value();
}

}  // namespace VelnoraCpp::fuzz

#pragma once

// How a reply record names its JSON keys: one list of (key, member) pairs, in decoding order, from which
// the decoder and the encoder both work, so that a record's two directions cannot disagree.
//
// A member of type std::optional<...> is an optional key (missing or null leaves it empty; encoding
// leaves it out when empty); any other member is a required key.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>

namespace Velnora {

/// One key of a record and the member it fills.
template <class Record, class Member>
struct JsonField {
    const char* key;
    Member Record::*member;
};

/// A record's key list: `static constexpr auto jsonFields() { return std::tuple{jsonField(...), ...}; }`.
template <class Record, class Member>
constexpr JsonField<Record, Member> jsonField(const char* key, Member Record::*member) {
    return {key, member};
}

/// The key of a record's public key list whose text is `text`, where `texts[i]` is the text of the key
/// with value i; nothing for any other text.
template <class Key, std::size_t N>
constexpr std::optional<Key> codingKeyNamed(std::string_view text,
                                            const std::array<std::string_view, N>& texts) {
    for (std::size_t index = 0; index < N; ++index) {
        if (texts[index] == text) return static_cast<Key>(index);
    }
    return std::nullopt;
}

/// True for a record that lists its keys with `jsonFields()`.
template <class T>
concept JsonRecord = requires {
    T::jsonFields();
};

}  // namespace Velnora

#pragma once

// The texts of a model's public key enumeration, one per case in case order.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// Converts between the cases of `Key` (values 0 to N-1) and their JSON texts; a text names a case only
/// on an exact, case-sensitive match, and no case has an integer form.
template <class Key, std::size_t N>
struct CodingKeyTexts {
    std::array<std::string_view, N> texts;

    /// The text of `key`; also usable as a JSON key, since every text is a literal.
    constexpr const char* operator[](Key key) const { return texts[static_cast<std::size_t>(key)].data(); }
    /// The case whose text is exactly `text`; nothing for any other text.
    constexpr std::optional<Key> key(std::string_view text) const { return codingKeyNamed<Key>(text, texts); }
};

}  // namespace Velnora

#pragma once

// The kinds of social-media link a content record carries. The raw text of a kind is its key in a
// record's `socialMedia` dictionary ("twitter", "facebook", "instagram").

#include <optional>
#include <string>
#include <string_view>

namespace Velnora {

enum class SocialMedium { Twitter, Facebook, Instagram };

// The raw text of `medium`: "twitter", "facebook" or "instagram".
constexpr std::string_view rawValue(SocialMedium medium) {
    switch (medium) {
        case SocialMedium::Twitter:
            return "twitter";
        case SocialMedium::Facebook:
            return "facebook";
        case SocialMedium::Instagram:
            return "instagram";
    }
    return {};
}

// The kind whose raw text is exactly `text` (case-sensitive); absent for any other text.
constexpr std::optional<SocialMedium> socialMediumFromRawValue(std::string_view text) {
    for (SocialMedium medium : {SocialMedium::Twitter, SocialMedium::Facebook, SocialMedium::Instagram}) {
        if (rawValue(medium) == text) return medium;
    }
    return std::nullopt;
}

}  // namespace Velnora

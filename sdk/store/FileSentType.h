#pragma once

// The send status of a stored analytics package.

#include <cstdint>
#include <optional>

namespace Velnora {

enum class FileSentType : int16_t { unsent = 0, sent = 1 };

// The status stored as `value`; nothing for a value other than 0 and 1.
inline std::optional<FileSentType> fileSentTypeFromRaw(int64_t value) {
    if (value == 0) return FileSentType::unsent;
    if (value == 1) return FileSentType::sent;
    return std::nullopt;
}

}  // namespace Velnora

#pragma once

#include <cstdint>
#include <type_traits>

namespace VelnoraCpp {

// Hash function object that keys hash tables by an enumeration value: the hash is the value's integer
// code as an unsigned 32-bit number, with no mixing. Stateless.
struct EnumHash {
    template <typename E>
    requires std::is_enum_v<E> uint32_t operator()(E value) const {
        return static_cast<uint32_t>(static_cast<std::underlying_type_t<E>>(value));
    }
};

}  // namespace VelnoraCpp

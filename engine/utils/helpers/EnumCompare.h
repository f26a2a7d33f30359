#pragma once

#include <cstdint>
#include <type_traits>

namespace VelnoraCpp {

// Equality function object for hash tables keyed by an enumeration value: 1 when the two values have the
// same integer code, else 0. Stateless.
struct EnumCompare {
    template <typename E>
    requires std::is_enum_v<E> uint32_t operator()(const E& a, const E& b) const {
        return static_cast<std::underlying_type_t<E>>(a) == static_cast<std::underlying_type_t<E>>(b) ? 1u
                                                                                                      : 0u;
    }
};

}  // namespace VelnoraCpp

#pragma once

// The content languages the SDK can start in and ask content for, by the numbers that cross the bridge.

#include <cstdint>

namespace Velnora {

enum class VLLanguageType : int64_t {
    english = 1,
    french = 2,
    arabic = 3,
    hebrew = 4,
    japanese = 5,
    portuguese = 6,
};

}  // namespace Velnora

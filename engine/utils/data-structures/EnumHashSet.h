#pragma once

#include <type_traits>

#include "engine/utils/data-structures/HashSet.h"
#include "engine/utils/helpers/EnumCompare.h"
#include "engine/utils/helpers/EnumHash.h"

namespace VelnoraCpp {

// A set of enumeration values, hashed and compared by their integer codes.
template <typename E>
requires std::is_enum_v<E>
class EnumHashSet : public HashSet<E, EnumHash, EnumCompare> {
  public:
    EnumHashSet() = default;
    EnumHashSet(const EnumHashSet&) = default;
    EnumHashSet& operator=(const EnumHashSet&) = default;
    ~EnumHashSet() override = default;
};

}  // namespace VelnoraCpp

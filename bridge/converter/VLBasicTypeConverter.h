#pragma once

// Conversions between the engine's buffers, strings and collections and the bridge's platform values.
// Every operation copies: nothing is shared between the two sides. Stateless; callable from any thread.
//
// Texts on the bridge side are always valid UTF-8. An engine string that is not (the engine passes on
// bytes from map data and peers) keeps its valid parts, and each invalid sequence becomes one U+FFFD, so a
// text is never lost or shortened to nothing; in the array and dictionary conversions that applies to each
// element, which keeps its place.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bridge/support/VLData.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-structures/HashSet.h"
#include "engine/utils/helpers/StringVal.h"

namespace Velnora {

class VLBasicTypeConverter {
  public:
    VLBasicTypeConverter() = delete;

    // A buffer with the array's bytes and length (an empty array gives an empty, non-null buffer).
    static VLData convertFromByteArray(const VelnoraCpp::ByteArray& bytes);
    // An engine array that shares the buffer's bytes (read-only, so not copied); a null buffer gives an
    // empty array.
    static VelnoraCpp::ByteArray convertToByteArray(const VLData& data);
    // The string decoded as UTF-8 (see the class comment for invalid bytes).
    static std::string convertFromString(const std::string& text);
    // One entry per map entry, each value through `convertFromString`; an entry holding no string gives
    // the empty text.
    static std::unordered_map<int32_t, std::string> convertFromIntMap(
        const VelnoraCpp::HashMap<int32_t, VelnoraCpp::StringVal>& map);
    // The set's integers.
    static std::unordered_set<int32_t> convertFromHashSet(const VelnoraCpp::HashSet<int32_t>& set);
    // The integers in vector order.
    static std::vector<int32_t> convertFromIntVector(const std::vector<int32_t>& values);
    // The strings in vector order, each through `convertFromString`.
    static std::vector<std::string> convertFromStringVector(const std::vector<std::string>& values);
};

}  // namespace Velnora

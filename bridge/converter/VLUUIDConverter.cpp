/*
 * Adds missing dashes to a UUID text in one left-to-right pass.
 */
#include "bridge/converter/VLUUIDConverter.h"

#include <array>
#include <cstddef>

namespace Velnora {

std::string VLUUIDConverter::processUUIDIfRequired(const std::string& uuid) {
    if (uuid.find('-') != std::string::npos) return uuid;
    std::string copy = uuid;
    // Ascending order matters, as each position counts the dashes already inserted: 9 digits
    // become 8, a dash and 1.
    for (const size_t at : std::array<size_t, 4>{8, 13, 18, 23})
        if (copy.size() > at) copy.insert(at, 1, '-');
    return copy;
}

}  // namespace Velnora

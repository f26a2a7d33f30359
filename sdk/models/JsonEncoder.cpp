/*
 * Searches a JSON value recursively, stopping at the first NaN or infinity.
 */
#include "sdk/models/JsonEncoder.h"

#include <cmath>

namespace Velnora {

bool JsonEncoder::allNumbersFinite(const nlohmann::json& json) {
    if (json.is_number_float()) return std::isfinite(json.get<double>());
    if (json.is_structured()) {
        for (const nlohmann::json& element : json) {
            if (!allNumbersFinite(element)) return false;
        }
    }
    // Integers, strings, null and empty containers pass.
    return true;
}

}  // namespace Velnora

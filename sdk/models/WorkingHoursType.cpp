#include "sdk/models/WorkingHoursType.h"

#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"

namespace Velnora {

bool WorkingHoursType::decode(JsonDecoder& decoder, WorkingHoursType& out) {
    return decoder.readOrEmptyOnMismatch(out.dictionary);
}

nlohmann::json WorkingHoursType::encode() const { return JsonEncoder::toJson(dictionary); }

}  // namespace Velnora

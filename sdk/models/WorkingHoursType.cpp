#include "sdk/models/WorkingHoursType.h"

#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"

namespace Velnora {

bool WorkingHoursType::decode(JsonDecoder& decoder, WorkingHoursType& out) {
    return decoder.readOrEmptyOnMismatch(out.dictionary);
}

bool WorkingHoursType::encode(JsonWriter& out) const { return JsonEncoder::write(out, dictionary); }

}  // namespace Velnora

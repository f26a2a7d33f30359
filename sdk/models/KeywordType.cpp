#include "sdk/models/KeywordType.h"

#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"

namespace Velnora {

bool KeywordType::decode(JsonDecoder& decoder, KeywordType& out) {
    return decoder.readOrEmptyOnMismatch(out.dictionary);
}

nlohmann::json KeywordType::encode() const { return JsonEncoder::toJson(dictionary); }

}  // namespace Velnora

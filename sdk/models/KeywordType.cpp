#include "sdk/models/KeywordType.h"

#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"

namespace Velnora {

bool KeywordType::decode(JsonDecoder& decoder, KeywordType& out) {
    out.dictionary.clear();
    if (decoder.read(out.dictionary)) return true;
    if (decoder.error()->kind != DecodingErrorKind::typeMismatch) return false;
    decoder.clearError();
    out.dictionary.clear();
    return true;
}

nlohmann::json KeywordType::encode() const { return JsonEncoder::toJson(dictionary); }

}  // namespace Velnora

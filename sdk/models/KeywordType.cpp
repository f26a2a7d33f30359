/*
 * The map is itself the JSON value in both directions, with no "dictionary" key wrapped around it.
 */
#include "sdk/models/KeywordType.h"

#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"

namespace Velnora {

bool KeywordType::decode(JsonDecoder& decoder, KeywordType& out) {
    return decoder.readOrEmptyOnMismatch(out.dictionary);
}

bool KeywordType::encode(JsonWriter& out) const { return JsonEncoder::write(out, dictionary); }

}  // namespace Velnora

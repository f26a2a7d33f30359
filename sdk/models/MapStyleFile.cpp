/*
 * Decoding goes through locals and encoding through the accessors, so both depend on `MapStyle`
 * for storage.
 */
#include "sdk/models/MapStyleFile.h"

#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"

namespace Velnora {

bool MapStyleFile::decode(JsonDecoder& decoder, MapStyleFile& out) {
    std::string filerId;
    std::optional<std::string> fileName;
    if (!decoder.expectObject() || !decoder.required("filerId", filerId) ||
        !decoder.optional("fileName", fileName)) {
        return false;
    }
    // Reached only after both reads succeed, so a failed decode leaves `out` untouched; an absent
    // name stays absent.
    out.initializeWithFilerId_fileName(std::move(filerId), std::move(fileName));
    return true;
}

bool MapStyleFile::encode(JsonWriter& out) const {
    out.writer.StartObject();
    return JsonEncoder::put(out, "filerId", filerId()) &&
           JsonEncoder::putIfPresent(out, "fileName", fileName()) && out.writer.EndObject();
}

}  // namespace Velnora

#include "sdk/models/VersatileType.h"

#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonEncoder.h"

namespace Velnora {

namespace {

// Reads the current value as `Shape`; true when it did, false when the next shape may be tried (a type
// mismatch, whose failure is forgotten). Any other failure stays recorded in `stopped`.
template <class Shape>
bool tryShape(JsonDecoder& decoder, VersatileType& out, bool& stopped) {
    Shape shape{};
    if (decoder.read(shape)) {
        out.payload = std::move(shape);
        return true;
    }
    if (decoder.error()->kind != DecodingErrorKind::typeMismatch) {
        stopped = true;
        return false;
    }
    decoder.clearError();
    return false;
}

}  // namespace

std::optional<std::string> VersatileType::description(std::string_view langCode) const {
    const std::string code(langCode);
    if (const auto* texts = std::get_if<DictOfString>(&payload)) {
        auto found = texts->find(code);
        return found == texts->end() ? std::nullopt : found->second;
    }
    if (const auto* lists = std::get_if<DictOfStringArray>(&payload)) {
        auto found = lists->find(code);
        if (found == lists->end() || found->second.empty()) return std::nullopt;
        return found->second.front();
    }
    return std::get<std::optional<std::string>>(payload);
}

std::optional<VersatileType::Contained> VersatileType::containedValue() const {
    if (const auto* texts = std::get_if<DictOfString>(&payload)) return Contained(*texts);
    if (const auto* lists = std::get_if<DictOfStringArray>(&payload)) return Contained(*lists);
    const auto& text = std::get<std::optional<std::string>>(payload);
    if (!text) return std::nullopt;
    return Contained(*text);
}

bool VersatileType::decode(JsonDecoder& decoder, VersatileType& out) {
    bool stopped = false;
    if (tryShape<DictOfString>(decoder, out, stopped)) return true;
    if (stopped) return false;
    if (tryShape<DictOfStringArray>(decoder, out, stopped)) return true;
    if (stopped) return false;
    std::optional<std::string> text;
    if (!decoder.read(text)) return false;
    out.payload = std::move(text);
    return true;
}

bool VersatileType::encode(JsonWriter& out) const {
    return std::visit([&](const auto& value) { return JsonEncoder::write(out, value); }, payload);
}

}  // namespace Velnora

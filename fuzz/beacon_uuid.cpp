// Beacon UUID texts reach the capture from downloaded map data and from the settings store. Any text is
// hyphenated by the converter and then made into a beacon region or refused. A region's UUID is always
// the canonical 36-character upper-case form with hyphens at 8, 13, 18 and 23, equals the converted text
// but for letter case, and makes the same region again; a converted text of that shape is never refused.

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "bridge/converter/VLUUIDConverter.h"
#include "platform/LocationManager.h"

namespace {

bool isCanonicalShape(const std::string& text, bool upperOnly) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen != (c == '-')) return false;
        if (!hyphen && (std::isxdigit(c) == 0 || (upperOnly && std::islower(c) != 0))) return false;
    }
    return true;
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string converted = Velnora::VLUUIDConverter::processUUIDIfRequired(text);
    const std::optional<Velnora::BeaconRegion> region = Velnora::BeaconRegion::make(converted, converted);
    if (!region) {
        if (isCanonicalShape(converted, false)) std::abort();
        return 0;
    }
    if (!isCanonicalShape(region->proximityUUID, true) || region->proximityUUID != upper(converted) ||
        region->identifier != converted) {
        std::abort();
    }
    const std::optional<Velnora::BeaconRegion> again =
        Velnora::BeaconRegion::make(region->proximityUUID, region->identifier);
    if (!again || !(*again == *region)) std::abort();
    return 0;
}

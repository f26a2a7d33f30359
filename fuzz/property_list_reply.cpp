// The property list arrives as outside bytes twice: as the server's reply (made valid UTF-8 by the
// transport, then decoded) and as the backup file the network client wrote and reads back. Both must
// decode or refuse without a fault, and a list that decodes must encode and decode again into the same
// list, since the backup relies on that. Each property entry is also encoded alone, as the map-data
// store receives it: it must decode back to the same entry, and the engine's reader must get the same
// numbers from it. Property ids are member names: a list decodes only when every name is a sign and
// digits within 64 bits. The sanitizers catch any other fault.

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/map-data/models/property/PropertyInfo.h"
#include "fuzz/ReplyRoundTrip.h"
#include "platform/PlatformSandbox.h"
#include "sdk/models/VLPropertyList.h"
#include "sdk/network/VLNetworkManager.h"
#include "sdk/network/VLNetworkUtils.h"

namespace {

using VelnoraCpp::fuzz::check;

// The id a member name spells, read independently of the decoder: an optional sign, then digits only,
// within 64 bits.
std::optional<std::int64_t> idOfName(const std::string& name) {
    std::string_view digits(name);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const std::string text = (negative ? "-" : "") + std::string(digits);
    std::int64_t id = 0;
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return id;
}

// A decoded list holds one entry per member of "propertyMap", each under the id its name spells.
void checkPropertyIds(std::string_view text, const Velnora::VLPropertyList& list) {
    const nlohmann::json json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!json.is_object() || !json.contains("propertyMap") || json["propertyMap"].is_null()) return;
    check(list.propertyMap.has_value() && list.propertyMap->size() == json["propertyMap"].size());
    for (const auto& member : json["propertyMap"].items()) {
        const std::optional<std::int64_t> id = idOfName(member.key());
        check(id.has_value() && list.propertyMap->count(*id) == 1);
    }
}

// Each entry encoded alone decodes back to itself, and the engine reads the same numbers from it.
void checkEntries(const Velnora::VLPropertyList& list) {
    if (!list.propertyMap) return;
    for (const auto& [id, entry] : *list.propertyMap) {
        const std::optional<std::string> encoded = Velnora::JsonEncoder::encode(entry);
        if (!encoded) continue;
        const auto again = VelnoraCpp::fuzz::decodeAndRoundTrip<Velnora::PropertyInfoResponse>(*encoded);
        check(again.has_value() && *again == entry);
        VelnoraCpp::PropertyInfo property;
        if (!property.deserialize(*encoded)) continue;
        check(!entry.propertyId || property.getPropertyId() == *entry.propertyId);
        if (entry.magIntensity_uT)
            check(property.getGeoMagneticInfo().getMagIntensity_uT() == *entry.magIntensity_uT);
        if (entry.centroid && entry.centroid->x) check(property.getCentroid().getX() == *entry.centroid->x);
    }
}

// Decodes `text`; a list that decodes must survive an encoding and a second decoding unchanged.
void decodeAndRoundTrip(std::string_view text) {
    const auto list = VelnoraCpp::fuzz::decodeAndRoundTrip<Velnora::VLPropertyList>(text);
    if (!list) return;
    checkPropertyIds(text, *list);
    checkEntries(*list);
}

const std::filesystem::path& sandbox() {
    static const std::filesystem::path root = [] {
        const auto path =
            std::filesystem::temp_directory_path() / ("velnora_property_list_" + std::to_string(getpid()));
        std::filesystem::create_directories(path / "Documents");
        Velnora::PlatformSandbox::setRoot(path.string());
        return path;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    decodeAndRoundTrip(Velnora::VLNetworkUtils::normalizedUtf8(bytes));

    sandbox();
    const auto manager = Velnora::VLNetworkManager::shared();
    check(manager->saveData(bytes));
    const std::optional<std::vector<uint8_t>> backup = manager->readBackupData();
    check(backup.has_value());
    decodeAndRoundTrip(std::string_view(reinterpret_cast<const char*>(backup->data()), backup->size()));
    return 0;
}

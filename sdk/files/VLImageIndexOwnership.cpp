/*
 * Records which property and building an image belongs to. For a building the property comes from
 * a process-wide lookup function, which has to be installed before such an ownership is built; one
 * read from JSON takes both numbers as written and needs no lookup.
 */
#include "sdk/files/VLImageIndexOwnership.h"

#include <mutex>
#include <utility>

#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

std::mutex& lookupMutex() {
    static std::mutex mutex;
    return mutex;
}

VLImageIndexOwnership::BuildingPropertyLookup& installedLookup() {
    // Empty until `setBuildingPropertyLookup` is called, so users test it before calling.
    static VLImageIndexOwnership::BuildingPropertyLookup lookup;
    return lookup;
}

std::optional<int64_t> integerMember(const nlohmann::json& value, const char* name) {
    const auto found = value.find(name);
    // Accepts whole-number JSON values only: 5 passes, while 5.0, "5" and null give nothing.
    if (found == value.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<int64_t>();
}

}  // namespace

VLImageIndexOwnership::VLImageIndexOwnership(int64_t propertyId, int64_t buildingId)
    : propertyId_(propertyId), buildingId_(buildingId) {}

// If the lookup maps building 12 to property 3, the result holds property 3 and building 12. When
// it finds nothing, the building is still recorded and the failure is logged.
VLImageIndexOwnership::VLImageIndexOwnership(int64_t dataId, VLDataType type) {
    switch (type) {
        case VLDataType::property:
            propertyId_ = dataId;
            return;
        case VLDataType::building: {
            buildingId_ = dataId;
            BuildingPropertyLookup lookup;
            {
                std::lock_guard<std::mutex> lock(lookupMutex());
                // Copied under the lock and called after its release, so a slow lookup blocks
                // nobody and one that installs another lookup does not deadlock.
                lookup = installedLookup();
            }
            const std::optional<int64_t> propertyId = lookup ? lookup(dataId) : std::nullopt;
            if (propertyId) {
                propertyId_ = *propertyId;
            } else {
                VLPrint::p(VLPrint::Level::error, __FILE__, "init(dataId:type:)", __LINE__,
                           "Do not have BuildingInfo for buildingId: %lld", static_cast<long long>(dataId));
            }
            return;
        }
        default:
            VLPrint::p(VLPrint::Level::error, __FILE__, "init(dataId:type:)", __LINE__, "Unknown data type");
            return;
    }
}

// Affects ownerships built afterwards; existing ones keep their numbers.
void VLImageIndexOwnership::setBuildingPropertyLookup(BuildingPropertyLookup lookup) {
    std::lock_guard<std::mutex> lock(lookupMutex());
    installedLookup() = std::move(lookup);
}

nlohmann::json VLImageIndexOwnership::toJson() const {
    return {{"propertyId", propertyId_}, {"buildingId", buildingId_}};
}

std::optional<VLImageIndexOwnership> VLImageIndexOwnership::fromJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto propertyId = integerMember(value, "propertyId");
    const auto buildingId = integerMember(value, "buildingId");
    // Both numbers are required, matching `toJson`, which writes both each time.
    if (!propertyId || !buildingId) return std::nullopt;
    return VLImageIndexOwnership(*propertyId, *buildingId);
}

}  // namespace Velnora

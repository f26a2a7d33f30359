#pragma once

// The information record of a property or a building: identifiers, names and texts per language, images,
// contact, address, centroid, opening periods, holidays and map settings.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sdk/models/HolidayHours.h"
#include "sdk/models/JsonField.h"
#include "sdk/models/PeriodInfo.h"
#include "sdk/models/StyleOption.h"
#include "sdk/models/VersatileType.h"

namespace Velnora {

/// Nineteen fields, set by decoding. Optional fields are empty when their key was absent or null; an
/// empty object is a present, empty map.
struct EntityInfo {
    /// The address in parts; all keys required.
    struct AddressInfo {
        std::string street;
        std::string city;
        std::string province;
        std::string country;
        std::string postal;

        /// The JSON keys in decoding order.
        static constexpr auto jsonFields() {
            return std::tuple{
                jsonField("street", &AddressInfo::street), jsonField("city", &AddressInfo::city),
                jsonField("province", &AddressInfo::province), jsonField("country", &AddressInfo::country),
                jsonField("postal", &AddressInfo::postal)};
        }
        bool operator==(const AddressInfo&) const = default;
    };

    /// The centre point; all keys required, "_id" held as `id`. Coordinates are not interpreted.
    struct Centroid {
        std::vector<double> coordinates;
        std::string type;
        std::string id;

        /// The JSON keys in decoding order.
        static constexpr auto jsonFields() {
            return std::tuple{jsonField("coordinates", &Centroid::coordinates),
                              jsonField("type", &Centroid::type), jsonField("_id", &Centroid::id)};
        }
        bool operator==(const Centroid&) const = default;
    };

    /// A declared sub-category record (name per language, sub-category texts, icon image identifier; all
    /// keys required). No field of the information record holds one.
    struct SubCategory {
        std::map<std::string, std::string> name;
        std::vector<std::string> subCategories;
        std::string iconImage;

        /// The JSON keys in decoding order.
        static constexpr auto jsonFields() {
            return std::tuple{jsonField("name", &SubCategory::name),
                              jsonField("subCategories", &SubCategory::subCategories),
                              jsonField("iconImage", &SubCategory::iconImage)};
        }
        bool operator==(const SubCategory&) const = default;
    };

    std::int64_t entityId = 0;
    std::int64_t buildingId = 0;
    std::int64_t floorId = 0;
    std::vector<HolidayHours> holidayOpeningHours;
    std::optional<std::map<std::string, std::vector<PeriodInfo>>> openingHours;
    std::int64_t propertyId = 0;
    std::optional<std::string> entityLabelid;
    std::map<std::string, std::string> longName;
    std::optional<std::map<std::string, std::optional<std::vector<std::string>>>> coverImages;
    std::optional<VersatileType> iconImage;
    std::optional<VersatileType> iconLight;
    std::optional<VersatileType> iconDark;
    std::optional<std::string> phoneNumber;
    std::optional<std::map<std::string, std::optional<std::string>>> description;
    std::optional<VersatileType> website;
    std::optional<std::string> address;
    std::optional<AddressInfo> addressComponents;
    std::optional<Centroid> centroid;
    std::optional<std::map<std::string, StyleOption>> mobileSettings;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("entityId", &EntityInfo::entityId),
                          jsonField("buildingId", &EntityInfo::buildingId),
                          jsonField("floorId", &EntityInfo::floorId),
                          jsonField("holidayOpeningHours", &EntityInfo::holidayOpeningHours),
                          jsonField("openingHours", &EntityInfo::openingHours),
                          jsonField("propertyId", &EntityInfo::propertyId),
                          jsonField("entityLabelid", &EntityInfo::entityLabelid),
                          jsonField("longName", &EntityInfo::longName),
                          jsonField("coverImages", &EntityInfo::coverImages),
                          jsonField("iconImage", &EntityInfo::iconImage),
                          jsonField("iconLight", &EntityInfo::iconLight),
                          jsonField("iconDark", &EntityInfo::iconDark),
                          jsonField("phoneNumber", &EntityInfo::phoneNumber),
                          jsonField("description", &EntityInfo::description),
                          jsonField("website", &EntityInfo::website),
                          jsonField("address", &EntityInfo::address),
                          jsonField("addressComponents", &EntityInfo::addressComponents),
                          jsonField("centroid", &EntityInfo::centroid),
                          jsonField("mobileSettings", &EntityInfo::mobileSettings)};
    }
    bool operator==(const EntityInfo&) const = default;
};

}  // namespace Velnora

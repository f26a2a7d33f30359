/*
 * Holds one map entity and tells the JSON decoder how to fill it. `jsonFields` pairs each key with
 * a member, and the decoder reads the pairs in turn until one fails. The member's type sets the
 * rule: a plain member needs its key with a non-null value, while an optional one is left empty
 * when the key is absent or null.
 */
#pragma once

// The map entity record: a store, a point of interest or, in a property's reply, a building.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sdk/models/CategoryInfo.h"
#include "sdk/models/HolidayHours.h"
#include "sdk/models/JsonField.h"
#include "sdk/models/KeywordType.h"
#include "sdk/models/Level.h"
#include "sdk/models/PeriodInfo.h"
#include "sdk/models/StyleInformation.h"
#include "sdk/models/StyleOption.h"

namespace Velnora {

/// Twenty-five fields, set by decoding. A per-language map may hold a language whose value is null
/// (empty here); an absent optional field is empty.
struct Entity {
    using OptionalTexts = std::map<std::string, std::optional<std::string>>;

    // The zeros are only starting values: a reply without this key fails with keyNotFound, so a
    // decoded 0 was sent by the server.
    std::int64_t entityId = 0;
    std::int64_t buildingId = 0;
    std::int64_t floorId = 0;
    std::optional<CategoryInfo> category;
    std::optional<std::vector<CategoryInfo>> subCategories;
    // Required, so an entity without holidays must carry an empty array; an absent key or a null
    // fails the whole entity.
    std::vector<HolidayHours> holidayOpeningHours;
    std::int64_t propertyId = 0;
    std::optional<std::string> entityLabelid;
    // Values are plain strings, so {"en": null} fails with valueNotFound here, where `shortName`
    // would keep "en" with an empty value.
    std::map<std::string, std::string> longName;
    std::optional<OptionalTexts> shortName;
    // Null is accepted at three depths: {"en": ["a", null], "fr": null} gives "en" two slots, the
    // second empty, and "fr" no list. Check each level before reading an image.
    std::optional<std::map<std::string, std::optional<std::vector<std::optional<std::string>>>>> coverImages;
    std::optional<OptionalTexts> iconImage;
    std::optional<OptionalTexts> iconLight;
    std::optional<OptionalTexts> iconDark;
    std::optional<OptionalTexts> socialMedia;
    std::optional<std::string> phoneNumber;
    std::optional<OptionalTexts> description;
    std::optional<OptionalTexts> website;
    // A language may be null, but a null period inside a list fails the decoding.
    std::optional<std::map<std::string, std::optional<std::vector<PeriodInfo>>>> openingHours;
    std::optional<std::vector<Level>> levels;
    std::optional<std::map<std::string, StyleInformation>> textStyle;
    std::optional<std::map<std::string, StyleInformation>> iconStyle;
    std::optional<std::map<std::string, StyleOption>> style;
    std::optional<std::map<std::string, StyleOption>> mobileSettings;
    std::optional<KeywordType> keywords;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        // A member left out of this tuple is never decoded and keeps its default without an error.
        // Key spelling must match the reply exactly, case included, as in "entityLabelid". With
        // several bad keys, the earliest one listed here is reported.
        return std::tuple{jsonField("entityId", &Entity::entityId),
                          jsonField("buildingId", &Entity::buildingId),
                          jsonField("floorId", &Entity::floorId),
                          jsonField("category", &Entity::category),
                          jsonField("subCategories", &Entity::subCategories),
                          jsonField("holidayOpeningHours", &Entity::holidayOpeningHours),
                          jsonField("propertyId", &Entity::propertyId),
                          jsonField("entityLabelid", &Entity::entityLabelid),
                          jsonField("longName", &Entity::longName),
                          jsonField("shortName", &Entity::shortName),
                          jsonField("coverImages", &Entity::coverImages),
                          jsonField("iconImage", &Entity::iconImage),
                          jsonField("iconLight", &Entity::iconLight),
                          jsonField("iconDark", &Entity::iconDark),
                          jsonField("socialMedia", &Entity::socialMedia),
                          jsonField("phoneNumber", &Entity::phoneNumber),
                          jsonField("description", &Entity::description),
                          jsonField("website", &Entity::website),
                          jsonField("openingHours", &Entity::openingHours),
                          jsonField("levels", &Entity::levels),
                          jsonField("textStyle", &Entity::textStyle),
                          jsonField("iconStyle", &Entity::iconStyle),
                          jsonField("style", &Entity::style),
                          jsonField("mobileSettings", &Entity::mobileSettings),
                          jsonField("keywords", &Entity::keywords)};
    }
    // Compares every member, so an absent `levels` differs from an empty list.
    bool operator==(const Entity&) const = default;
};

}  // namespace Velnora

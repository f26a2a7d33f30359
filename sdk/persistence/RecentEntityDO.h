#pragma once

// One entry of the user's recent list in the content store: an entity saved by identifier (its ids and
// floor), by English name (its property, building and name) or a campaign (its identifier alone), with
// whether it came from a search and when it was saved. Attributes a save did not write read back as
// absent (texts, the date) or 0 (numbers). A read that asks for some attributes only fills those.

#include <cstdint>
#include <optional>
#include <string>

namespace Velnora {

struct RecentEntityDO {
    int32_t propertyId = 0;
    int32_t buildingId = 0;
    int32_t entityId = 0;
    int32_t floorId = 0;
    std::optional<std::string> englishName;
    // Written for a campaign entry; nothing in the SDK reads it back.
    std::optional<std::string> campaignId;
    bool isSearch = false;
    // When the entry was saved, Unix milliseconds.
    std::optional<double> dateCreated;

    // The entry as log lines show it, for example "RecentEntityDO(propertyId: 5, buildingId: 12, entityId:
    // 1201, floorId: 121, englishName: nil, campaignId: nil, isSearch: false)".
    std::string description() const;

    bool operator==(const RecentEntityDO&) const = default;
};

// One favourite of the user in the content store, saved by identifier (ids and floor) or by English name
// (property, building and name); unwritten attributes read back as for `RecentEntityDO`.
struct FavoriteEntityDO {
    int32_t propertyId = 0;
    int32_t buildingId = 0;
    int32_t entityId = 0;
    int32_t floorId = 0;
    std::optional<std::string> englishName;
    // When the favourite was saved, Unix milliseconds.
    std::optional<double> dateCreated;

    // The favourite as log lines show it, in the form of `RecentEntityDO::description`.
    std::string description() const;

    bool operator==(const FavoriteEntityDO&) const = default;
};

// What the recents and favourites record of a content entity: its four identifiers and its English name.
// The content manager makes one from its content record.
struct ListedEntity {
    int64_t propertyId = 0;
    int64_t buildingId = 0;
    int64_t floorId = 0;
    int64_t entityId = 0;
    std::string englishName;
};

}  // namespace Velnora

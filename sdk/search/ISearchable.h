#pragma once

// What the offline search reads of an item it can find (a place of the venue's content, a building, a
// tagged point) and where it writes back the word that matched. Ids are signed 64-bit, -1 meaning not
// set. Which thread may call, and what each reading costs, is said with the implementing class.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/calc/VLMercatorZone.h"
#include "bridge/converter/VLEnumConverter.h"
#include "bridge/data/VLEntityZone.h"
#include "bridge/data/VLSearchEntity.h"
#include "sdk/search/SearchableItemType.h"

namespace Velnora {

// The kind of a match and the word that matched.
using SearchMatchWord = std::pair<SearchableItemType, std::string>;

class ISearchable {
  public:
    virtual ~ISearchable() = default;

    virtual int64_t propertyId() const = 0;
    virtual int64_t buildingId() const = 0;
    virtual int64_t entityId() const = 0;
    virtual int64_t floorId() const = 0;
    virtual std::string displayName() const = 0;
    virtual std::string categoryName() const = 0;
    virtual std::string categoryUid() const = 0;
    virtual std::string buildingName() const = 0;
    // The address of the item's icon; "" unless an item has one.
    virtual std::string iconUrl() const { return {}; }
    // The map points (with their zones) of the item, in order.
    virtual std::vector<std::shared_ptr<VLMercatorZone>> locations() const = 0;
    virtual std::vector<std::shared_ptr<VLEntityZone>> entityZones() const = 0;
    // The last match: its kind and the word.
    virtual SearchMatchWord matchWord() const = 0;
    virtual void setMatchWord(SearchMatchWord match) = 0;
    // Uids of the item's sub-categories; none unless an item has them.
    virtual std::vector<std::string> subcategoryUids() const { return {}; }
    virtual std::vector<std::string> categoryTags() const = 0;
    virtual std::vector<std::string> keywords() const = 0;
    // The content search entities the item stands for.
    virtual std::vector<std::shared_ptr<VLSearchEntity>> entities() const = 0;
    // The item's level of map data.
    virtual VLDataType mapDataType() const = 0;
    virtual void setMapDataType(VLDataType type) = 0;
    virtual bool isBuilding() const = 0;
    virtual bool isMultiBuilding() const = 0;

  protected:
    ISearchable() = default;
};

}  // namespace Velnora

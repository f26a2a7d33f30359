#pragma once

// Something the user can search for and be routed to: a place of the venue's content or a tagged point.
// Route requests hold their start and stops as Searchable objects, and the waypoint conversion turns each
// into an engine waypoint (entity zones for a search entity, locations for anything else). Ids are signed
// 64-bit, -1 meaning not set. Which answers each implementation gives, and from which thread it may be
// asked, is said with the implementing class.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/calc/VLMercatorZone.h"
#include "bridge/data/VLEntityZone.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class Searchable : public PlatformObject {
  public:
    ~Searchable() override = default;

    virtual int64_t propertyId() const = 0;
    virtual int64_t buildingId() const = 0;
    // The display name.
    virtual std::string name() const = 0;
    virtual std::string categoryName() const = 0;
    // The point to show the item at; null when it has none.
    virtual std::shared_ptr<VLMercator> location() const = 0;
    virtual std::vector<std::string> categoryTags() const = 0;
    virtual std::string categoryUid() const = 0;
    virtual std::vector<std::string> categoryTagUids() const = 0;
    // The map points (with their zones) that make up the item, in order.
    virtual std::vector<std::shared_ptr<VLMercatorZone>> locations() const = 0;
    // The word a search matched the item by.
    virtual std::string matchWord() const = 0;
    // True only for a search entity of the venue's content; the waypoint conversion routes to its entity
    // zones rather than to its locations.
    virtual bool isSearchEntity() const = 0;
    virtual int64_t floorId() const = 0;
    // The map entities that make up the item, in order.
    virtual std::vector<std::shared_ptr<VLEntityZone>> entityZones() const = 0;
    virtual int64_t identifier() const = 0;
    // A text naming the item uniquely among its kind.
    virtual std::string idString() const = 0;

  protected:
    Searchable() = default;
};

}  // namespace Velnora

#pragma once

#include <cstdint>

namespace VelnoraCpp {

// The object that map elements are built against: it names the property, building and floor that the
// elements belong to and the x and y offsets (map metres) that turn an element's local coordinates into
// map coordinates (map point = offset + local value). The collections that hold map elements implement
// it; by default it returns ids -1 and offsets 0. Holds no data of its own.
class IParentMercatorOffset {
  public:
    virtual ~IParentMercatorOffset() = default;

    // The property of the elements, -1 for none.
    virtual int32_t getPropertyId() const { return -1; }
    // The building of the elements, -1 for none (property-level data).
    virtual int32_t getBuildingId() const { return -1; }
    // The floor of the elements, -1 for none (data of no single floor).
    virtual int32_t getFloorId() const { return -1; }
    // The x offset in map metres added to every local x.
    virtual double getXOffset() const { return 0.0; }
    // The y offset in map metres added to every local y.
    virtual double getYOffset() const { return 0.0; }

  protected:
    IParentMercatorOffset() = default;
    IParentMercatorOffset(const IParentMercatorOffset&) = default;
    IParentMercatorOffset& operator=(const IParentMercatorOffset&) = default;
};

}  // namespace VelnoraCpp

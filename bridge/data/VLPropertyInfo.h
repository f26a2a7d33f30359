#pragma once

// A view of the engine's description of one property, as the map-data manager holds it in memory.
// Creation looks the property up once (never loading it) and keeps the engine object alive for as long as
// the view lives; every accessor reads it on demand, so the view keeps answering with the data it was
// made with after the manager drops or replaces it. Apart from the `hours` slot the view is immutable;
// `hours` is read and replaced atomically. Any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/MapStyle.h"
#include "bridge/data/VLHoursOfOperation.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "platform/AtomicSharedPtr.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLBuildingInfo;

class VLPropertyInfo : public PlatformObject {
  public:
    // Wraps a property description already at hand (never null).
    explicit VLPropertyInfo(std::shared_ptr<VelnoraCpp::PropertyInfo> propertyInfo)
        : propertyInfo_(std::move(propertyInfo)) {}
    ~VLPropertyInfo() override = default;

    // The property's description as the manager holds it in memory; null, after an error line, when it
    // is not held. Nothing is loaded or downloaded.
    static std::shared_ptr<VLPropertyInfo> initWithPropertyId(int64_t propertyId);

    const std::shared_ptr<VelnoraCpp::PropertyInfo>& propertyInfo() const { return propertyInfo_; }

    int64_t propertyId() const { return propertyInfo_->getPropertyId(); }
    std::string defaultName() const;
    // New points: the centroid and the corners of the property's extent, map metres.
    std::shared_ptr<VLMercator> centroid() const;
    std::shared_ptr<VLMercator> northEastMostPoint() const;
    std::shared_ptr<VLMercator> southWestMostPoint() const;
    // Real metres per map metre at the property.
    double mapToReal() const { return propertyInfo_->getMapToReal(); }
    // A new map style naming the property's map-tile style file.
    std::shared_ptr<MapStyle> getMapTiles() const;
    // One view per building of the held description, in its building map's (unspecified) order; an
    // empty list, after an error line, when the property has no building.
    std::vector<std::shared_ptr<VLBuildingInfo>> buildingInfos() const;
    // Whether the point lies in the rectangle of the property's extent, edges included.
    bool isPointWithinLooseBoundary(const VLMercator& point) const;
    // The engine's single-precision radius, map metres.
    double getRadius() const { return propertyInfo_->getRadius(); }
    // The property's website and phone number from the content layer; empty while none is installed.
    std::string website() const;
    std::string phoneNumber() const;
    // The newest data version of the property's positioning mode, -1 when none.
    int32_t getPropertyDataMaxVersion() const { return propertyInfo_->getPropertyDataMaxVersion(); }
    // The property's positioning mode as a validation mode: 6, 10, 20, 30 and 40 kept, anything else 40.
    // Logs the engine's mode at debug level.
    int32_t getValidationType() const;
    // The building the engine chooses as the property's default, -1 when none.
    int32_t defaultBuildingId() const { return propertyInfo_->getDefaultBuildingId(); }

    // A slot for the caller's opening hours; no operation of the view reads or sets it. Empty at first.
    std::shared_ptr<VLHoursOfOperation> hours() const { return hours_.load(); }
    void setHours(std::shared_ptr<VLHoursOfOperation> hours) { hours_.store(std::move(hours)); }

  private:
    const std::shared_ptr<VelnoraCpp::PropertyInfo> propertyInfo_;
    AtomicSharedPtr<VLHoursOfOperation> hours_;
};

}  // namespace Velnora

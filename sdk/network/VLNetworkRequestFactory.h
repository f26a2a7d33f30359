#pragma once

// Builds the bodies of the positioning-data requests: the property list, the property and building file
// lists and the building file-lists. The values come from the installed request sources
// (VLNetworkRequestSources) and the settings at the moment a body is built. Keeps no state; any thread.

#include <cstdint>
#include <vector>

#include "sdk/network/BuildingDataListRequest.h"
#include "sdk/network/VLMapDataRequest.h"
#include "sdk/network/VLMarketingContentRequest.h"
#include "sdk/network/VLPropertyInfoRequest.h"

namespace Velnora {

class VLNetworkRequestFactory {
  public:
    // The level the content-staging check looks at.
    enum class ValidationDataType { Property, Building };

    // The positioning-mode codes the factory writes itself.
    static constexpr int64_t kModePositioning = 40;
    static constexpr int64_t kModeCmsStaging = 6;

    VLNetworkRequestFactory() = default;
    virtual ~VLNetworkRequestFactory() = default;

    // The property-list body: the client key, the current map position (-1, -1 without one) and the flags
    // of the SDK mode: 1, 3, 4, 5 navigation, wayfinding and calibration; 2 navigation, calibration and
    // testing; any other none.
    virtual VLPropertyInfoRequest createRequestForInfo();
    // Whether the stored property list marks the property (or the building of it) for content staging.
    virtual bool checkIfPropertyListHasCMSStaging(int64_t propertyId, int64_t buildingId,
                                                  ValidationDataType type);
    // The property's file-list body: map data type 1, the stored version (-1 without one) and the
    // positioning mode: 6 in content staging when the list marks the property, else the property's own,
    // else 40.
    virtual VLMapDataRequest createRequestForPropertyData(int64_t propertyId);
    // The same for a building (map data type 2); `languageType` is not used.
    virtual VLMapDataRequest createRequestForBuildingData(int64_t propertyId, int64_t buildingId,
                                                          int64_t languageType);
    // One building per identifier, in order, with its stored version and positioning mode (6 in content
    // staging when the list marks it, else the building's own, else 40).
    virtual BuildingDataListRequest createRequestForBuildingDataList(int64_t propertyId,
                                                                     const std::vector<int64_t>& buildingIds);
    virtual VLMarketingContentRequest createRequestForMarketingContent(int64_t contentType,
                                                                       int64_t mapDataType, int64_t mapDataId,
                                                                       int64_t version);

  private:
    // 6 when `staging` and the stored list marks the property or building, else its own mode, else 40.
    int64_t positioningMode(int64_t propertyId, int64_t buildingId, ValidationDataType type, bool staging);
};

}  // namespace Velnora

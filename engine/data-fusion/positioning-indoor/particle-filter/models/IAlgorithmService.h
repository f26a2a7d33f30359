#pragma once

#include <cstdint>
#include <memory>

namespace VelnoraCpp {

class FusedPositionListener;
class IDataProcessingListeners;
class IDataSourceListeners;
class IZone;
class OnAlgorithmResetListener;

// The base of a positioning service that runs on one floor: its zone and the borrowed collaborators it
// registers with and publishes to.
class IAlgorithmService {
  public:
    IAlgorithmService(int32_t propertyId, int32_t buildingId, int32_t floorId,
                      IDataSourceListeners* dataSourceListeners,
                      IDataProcessingListeners* dataProcessingListeners,
                      FusedPositionListener* fusedPositionListener,
                      OnAlgorithmResetListener* algorithmResetListener)
        : propertyId(propertyId),
          buildingId(buildingId),
          floorId(floorId),
          dataSourceListeners(dataSourceListeners),
          dataProcessingListeners(dataProcessingListeners),
          fusedPositionListener(fusedPositionListener),
          algorithmResetListener(algorithmResetListener) {}
    IAlgorithmService(const IAlgorithmService&) = delete;
    IAlgorithmService& operator=(const IAlgorithmService&) = delete;
    virtual ~IAlgorithmService() = default;

    // The zone of the service; null when the property id is 0 or less.
    std::shared_ptr<IZone> getCurZone() const;

  protected:
    int32_t propertyId;
    int32_t buildingId;
    int32_t floorId;
    IDataSourceListeners* dataSourceListeners;
    IDataProcessingListeners* dataProcessingListeners;
    FusedPositionListener* fusedPositionListener;
    OnAlgorithmResetListener* algorithmResetListener;
};

}  // namespace VelnoraCpp

#pragma once

// The utilities controller: each operation forwards to the orchestrator (VelnoraCoreSyncApi) or to the
// host bridge (VLVelnoraLib), except the search by name, which asks the orchestrator once per known
// property. It keeps nothing beyond the orchestrator it was made with.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdk/api/controllers/UtilsControllerInterface.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"

namespace Velnora {

class UtilsController : public UtilsControllerInterface {
  public:
    // The process-wide instance, created on first use (thread-safe) with the orchestrator's shared
    // instance of that moment; never null.
    static std::shared_ptr<UtilsController> shared();
    // Tests only: the next `shared` makes a new instance holding the orchestrator's shared instance of
    // then (call it after resetting the orchestrator).
    static void resetSharedForTesting();

    ~UtilsController() override = default;

    double getDistance(const VLMercator& m1, const VLMercator& m2) override;
    double getDistance(const VLLatLng& l1, const VLLatLng& l2) override;
    double getDistFromPointToPolygon(const VLMercator& point,
                                     const std::vector<std::shared_ptr<VLMercator>>& polygon) override;
    bool isPointInPolygon(const VLMercator& point,
                          const std::vector<std::shared_ptr<VLMercator>>& polygon) override;
    std::shared_ptr<VLZone> findPropertyAndBuilding(const VLMercator& point) override;
    Searchables filterAndSortSearchables(const std::string& input,
                                         const Searchables& listOfSearchables) override;
    // The known properties are those of the public entry's property controller (getAllIds), in its order.
    Searchables findEntityByName(const std::string& name) override;
    void fetchOnlineSearch(int64_t propertyId, const std::string& text, const std::string& lang, int64_t page,
                           int64_t limit, OnlineSearchCompletion completion) override;
    void fetchDestinationInstruction(int64_t propertyId,
                                     DestinationInstructionCompletion completion) override;

  protected:
    // Holds the orchestrator's shared instance.
    UtilsController();

  private:
    const std::shared_ptr<VelnoraCoreSyncApi> positioningSyncApi;
};

}  // namespace Velnora

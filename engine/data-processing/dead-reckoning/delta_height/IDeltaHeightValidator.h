#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/data-processing/dead-reckoning/delta_height/models/DeltaHeightType.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChange.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeType.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/PossibleFloorChangeParams.h"

namespace VelnoraCpp {

class BuildingInfo;
class BuildingTransitions;
class Transition;

// Decides whether a classified settled height change is a change of floor, and to which floor, by
// walking the heights between the floors of the current building. Owned by the delta-height processing
// controller, which sets the building from its caller's thread and validates on its tracker's queue;
// implementations make the two safe to overlap.
class IDeltaHeightValidator {
  public:
    // Floor id to the height (metres) from that floor to the floor numbered one above or below.
    using FloorHeights = std::unordered_map<int32_t, float>;
    // Floor id to floor number, or floor number to floor id.
    using FloorNumbers = std::unordered_map<int32_t, int32_t>;

    virtual ~IDeltaHeightValidator() = default;

    // The building whose floors later validations use; rebuilds the floor tables.
    virtual void setPropertyBuilding(int32_t propertyId, int32_t buildingId) = 0;
    // The floor change the settled change amounts to, or nothing when it is none.
    virtual std::optional<FloorChange> validateFloorChange(PossibleFloorChangeParams& params) = 0;
    virtual std::string getLogTag() const { return "DeltaHeightValidator:"; }

    // Whether the transition leads from the first floor to the second: it starts on `fromFloorId` and
    // ends on `toFloorId`, or it is reversible and runs the other way.
    static bool doesTransitionMatch(int32_t fromFloorId, int32_t toFloorId, const Transition& transition);
    // The converted type of the largest weight; STABILIZED when the map is empty or no weight is above 0.
    // Equal weights resolve to the one met first in the map's order.
    static FloorChangeType findBestTypeMatch(const DeltaHeightTypeWeights& weights);
    // STAIRS, ESCALATOR, ELEVATOR and RAMP keep their values; anything else is STABILIZED.
    static FloorChangeType convertType(DeltaHeightType type);

  protected:
    // Rebuilds the id/number maps from the building info's floors that have floor info.
    static void buildFloorNumbers(const BuildingInfo& buildingInfo, FloorNumbers& floorIdToNumber,
                                  FloorNumbers& floorNumberToId);
    // Rebuilds both height maps: for each floor of the id/number maps, the height to the floor numbered
    // one above and to the one numbered one below, where such a floor exists, taken from the first
    // transition (in the collection's order) with a non-zero height that joins the two, else
    // `defaultHeight`.
    static void buildFloorHeights(const BuildingTransitions& transitions, float defaultHeight,
                                  const FloorNumbers& floorIdToNumber, const FloorNumbers& floorNumberToId,
                                  FloorHeights& floorHeightUp, FloorHeights& floorHeightDown);
    // A floor height from building parameters that can serve as one: finite and above 0.
    static bool isUsableFloorHeight(float height);
    // The probability of a weight, kept within [0, 1] (NaN gives 0).
    static Prob toProb(float weight);
};

}  // namespace VelnoraCpp

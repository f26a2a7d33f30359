#pragma once

// The steps shared by the evidence handlers of FloorDetectorFusion (smoothed scans, fingerprint
// positions, connectivity, beacons, peers, satellite and platform fixes): which floors an input may name,
// the evidence step itself, and the trace of an input's floors in the handlers' log lines. Internal to
// the fusion's sources; everything here runs on the fusion's queue.

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/core/params/FloorDetectParams.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorUtils.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/LocationStateUpdateEvent.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetector.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp::FloorEvidence {

// The floor-detection parameters of the building; null without building data or parameters.
inline const FloorDetectParams* paramsOf(const std::shared_ptr<BuildingDataPos>& building) {
    if (building == nullptr) return nullptr;
    const std::shared_ptr<BuildingParams> params = building->getBuildingParams();
    return params == nullptr ? nullptr : &params->getFloorDetectParams();
}

// Whether a position may be offered to the initialisation gate: finite coordinates and accuracy.
inline bool isFinitePosition(const IPointAccuracy& position) {
    return std::isfinite(position.getX()) && std::isfinite(position.getY()) &&
           std::isfinite(position.getVarX()) && std::isfinite(position.getVarY()) &&
           std::isfinite(position.getCovXY());
}

// Appends the estimate (floorId, probability) to `event` when the floor is one of the building's
// (`floors`: floor id to floor number) and the probability lies in (0, 1]; returns whether it did. So an
// input naming a floor the map does not hold, or carrying no probability, never reaches the buffers.
template <typename FloorNumbers>
bool addEstimate(LocationStateUpdateEvent& event, const FloorNumbers& floors, int32_t floorId,
                 double probability) {
    if (!(probability > 0.0 && probability <= 1.0) || floors.find(floorId) == floors.end()) return false;
    event.estimates.emplace_back(floorId, Prob(probability));
    return true;
}

// The evidence step: the fused floor probabilities before the evidence go to `prevFloorProbs`, then the
// event is inserted; returns the decided floor (-1 for none). Evidence whose time is not a finite number
// could never age out of the buffers: it is inserted without its estimates, so it changes nothing.
template <typename Buffers, typename ProbMap>
int32_t insert(Buffers& buffers, ProbMap& prevFloorProbs, LocationStateUpdateEvent& event) {
    if (!std::isfinite(event.timestamp) && !event.estimates.empty()) {
        debugLog.d("FloorDetectorFusion: evidence of %s without a valid time ignored",
                   DetectorUtils::debugDataSources(event.dataSource).c_str());
        event.estimates.clear();
    }
    prevFloorProbs = buffers.getProbMap();
    return buffers.insert(event);
}

// The most probable floor of one input (-1 until a floor with a probability above 0 is seen; a floor
// replaces it only with a strictly greater probability) and the text "(short name -> probability), " of
// each floor above the trace threshold, in ascending floor id, two significant digits.
class InputFloors {
  public:
    explicit InputFloors(float minFloorProb) : minFloorProb_(minFloorProb) {}

    void add(int32_t floorId, double probability) {
        if (probability > bestProb_) {
            bestProb_ = probability;
            bestFloorId_ = floorId;
        }
        if (probability > minFloorProb_) listed_.insert_or_assign(floorId, probability);
    }
    int32_t bestFloorId() const { return bestFloorId_; }
    std::string text() const {
        std::ostringstream text;
        text << std::setprecision(2);
        for (const auto& [floorId, probability] : listed_) {
            text << "(" << FloorDetector::getFloorShortName(floorId) << " -> " << probability << "), ";
        }
        return text.str();
    }

  private:
    float minFloorProb_;
    int32_t bestFloorId_ = -1;
    double bestProb_ = 0.0;
    std::map<int32_t, double> listed_;
};

}  // namespace VelnoraCpp::FloorEvidence

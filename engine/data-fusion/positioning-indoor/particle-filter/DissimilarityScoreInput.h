#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/hex-processing/HexCube.h"

namespace VelnoraCpp {

// Which hypothesis of a particle's position a score tests: one step behind its path, on it, or one step
// ahead of it.
enum class DissimilarityScorePerturbationStatus : int32_t {
    Backward = 0,
    None = 1,
    Forward = 2,
};

// "Backward", "None" or "Forward"; "UNKNOWN" for any other value.
inline std::string DissimilarityScorePerturbationStatusName(DissimilarityScorePerturbationStatus status) {
    switch (status) {
        case DissimilarityScorePerturbationStatus::Backward:
            return "Backward";
        case DissimilarityScorePerturbationStatus::None:
            return "None";
        case DissimilarityScorePerturbationStatus::Forward:
            return "Forward";
    }
    return "UNKNOWN";
}

// One hypothesis to score: its kind, the hex that receives the score and, for a forward candidate, the
// map values of that hex. A plain value.
class DissimilarityScoreInput {
  public:
    DissimilarityScoreInput(DissimilarityScorePerturbationStatus status, std::optional<float> mag,
                            std::optional<float> sd, std::shared_ptr<HexCube> hex)
        : status_(status), mag_(mag), sd_(sd), hex_(std::move(hex)) {}
    virtual ~DissimilarityScoreInput() = default;

    DissimilarityScorePerturbationStatus status_;
    // The map values of a forward candidate hex; absent otherwise.
    std::optional<float> mag_;
    std::optional<float> sd_;
    std::shared_ptr<HexCube> hex_;
};

}  // namespace VelnoraCpp

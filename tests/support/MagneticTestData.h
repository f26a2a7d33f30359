#pragma once

// Small magnetic fixtures for the particle filter's magnetic matching: a floor's magnetic map over a few
// hexagons, a particle whose path history walks given hexagons, and the measured steps of such a walk.
// Hexagons are on a grid at the origin with size 1 and no rotation; times are Unix milliseconds.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/data-processing/mag-field/models/MagneticData.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/map-data/models/building/LevelMagneticMap.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp::TestSupport {

// One reference of the map.
struct MagneticReference {
    HexCube hex;
    float magnitude;
    float sd = 1.0F;
    PositioningProto::MagHexStatus status = PositioningProto::MAG_HEX_STATUS_1;
};

// The map of floor `floorId` holding `references` (no parent building: map standard deviations count as
// not valid).
inline std::unique_ptr<LevelMagneticMap> makeMagneticMap(const std::vector<MagneticReference>& references,
                                                         int32_t floorId = 1) {
    PositioningProto::FloorMagneticMap message;
    auto* grid = message.mutable_hexgridparams();
    grid->mutable_origin()->set_x(0.0);
    grid->mutable_origin()->set_y(0.0);
    grid->set_size(1.0);
    grid->set_angle(0.0);
    for (const MagneticReference& reference : references) {
        auto* pair = message.add_magneticrefmap();
        pair->mutable_key()->set_xidx(reference.hex.getXIdx());
        pair->mutable_key()->set_yidx(reference.hex.getYIdx());
        pair->mutable_key()->set_zidx(reference.hex.getZIdx());
        auto* value = pair->mutable_value();
        value->set_magnitude(reference.magnitude);
        value->set_numpoints(10);
        value->set_error(0.1F);
        value->set_status(reference.status);
        value->set_sd(reference.sd);
    }
    return std::make_unique<LevelMagneticMap>(message, floorId, nullptr);
}

// The hexagons (first, 0) to (first + count - 1, 0): a straight walk along the grid's x axis.
inline std::vector<HexCube> straightPath(int32_t first, int32_t count) {
    std::vector<HexCube> path;
    for (int32_t i = 0; i < count; ++i) path.emplace_back(first + i, 0);
    return path;
}

// A particle whose history holds one point per hexagon of `path` (each with its own hexagon object),
// at t0, t0 + dt, ...; its only log-probability is RSS_WIFI -1.
inline std::shared_ptr<ParticleMaxProb> particleOnPath(const std::vector<HexCube>& path, double t0 = 1000.0,
                                                       double dt = 500.0) {
    auto particle = std::make_shared<ParticleMaxProb>(0.0, 0.0, ParticleProbType::RSS_WIFI, LogProb(-1.0F));
    for (std::size_t i = 0; i < path.size(); ++i) {
        particle->addHistoryPoint(ParticleHistoryPoint(t0 + dt * static_cast<double>(i), Mercator(0.0, 0.0),
                                                       std::make_shared<HexCube>(path[i])));
    }
    return particle;
}

// One measured step per magnitude, at the same times as particleOnPath's points.
inline std::vector<std::shared_ptr<MagneticData>> measuredSteps(const std::vector<float>& magnitudes,
                                                                float sd = 1.0F, double t0 = 1000.0,
                                                                double dt = 500.0) {
    std::vector<std::shared_ptr<MagneticData>> steps;
    for (std::size_t i = 0; i < magnitudes.size(); ++i) {
        steps.push_back(std::make_shared<MagneticData>(magnitudes[i], sd, 0.5F, 50,
                                                       t0 + dt * static_cast<double>(i), 450.0F));
    }
    return steps;
}

}  // namespace VelnoraCpp::TestSupport

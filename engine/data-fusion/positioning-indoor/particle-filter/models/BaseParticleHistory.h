#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/models/interfaces/ITimestamp.h"
#include "engine/utils/data-structures/CircularBuffer.h"

namespace VelnoraCpp {

class BaseParticle;
class HexCube;
class HexGridParams;
class IMercator;
class PropertyInfo;

// One point of a particle's path: its time (Unix milliseconds), its position as the offset (map metres,
// single precision) from the process-wide history origin, and the hexagon of a magnetic map's grid that
// held it (null when recorded without a grid). The origin sits near the venue so that float offsets keep
// their precision.
class ParticleHistoryPoint : public ITimestamp {
  public:
    // Both read the origin under its lock.
    ParticleHistoryPoint(double timestamp, const IMercator& position);
    ParticleHistoryPoint(double timestamp, const IMercator& position, std::shared_ptr<HexCube> hexCube);
    ParticleHistoryPoint(const ParticleHistoryPoint&) = default;
    ParticleHistoryPoint& operator=(const ParticleHistoryPoint&) = default;
    ~ParticleHistoryPoint() override = default;

    double getTimestamp() const override { return timestamp_; }
    void setTimestamp(double timestamp) override { timestamp_ = timestamp; }
    float getDx() const { return dx_; }
    float getDy() const { return dy_; }
    const std::shared_ptr<HexCube>& getHexCubePtr() const { return hexCube_; }

    // Moves the history origin to the property's centroid.
    static void initializeProperty(const PropertyInfo& property);

  private:
    double timestamp_;
    float dx_;
    float dy_;
    std::shared_ptr<HexCube> hexCube_;
};

// A particle's recent path, oldest first, up to the magnetic matching's history length (read when the
// particle is built); a full history drops its oldest point.
//
// Copies share one buffer until one of them adds a point (copy on write): resampling copies every
// particle of the set, and a path of 30 points per copy would cost more than the rest of the copy. Adds and
// copies happen on the filter's queue only; readers (pool threads inside one strategy call) only read.
class BaseParticleHistory {
  public:
    using History = CircularBuffer<ParticleHistoryPoint>;

    BaseParticleHistory();
    BaseParticleHistory(const BaseParticleHistory&) = default;
    BaseParticleHistory& operator=(const BaseParticleHistory&) = default;
    virtual ~BaseParticleHistory() = default;

    const History& getPtHistory() const;
    void addHistoryPoint(const ParticleHistoryPoint& point);
    // The hexagon of the newest point; null when the history is empty.
    std::shared_ptr<HexCube> getCurrentHexCubePtr() const;

    // Appends, for every particle that keeps a history, a point at `time` with its position and its
    // hexagon of `grid`.
    static void updateHistory(const std::vector<std::shared_ptr<BaseParticle>>& particles, double time,
                              const HexGridParams& grid);
    // The same without a hexagon.
    static void updateHistory(const std::vector<std::shared_ptr<BaseParticle>>& particles, double time);
    // Empties every particle's history and moves the origin to the property's centroid.
    static void clearHistory(const std::vector<std::shared_ptr<BaseParticle>>& particles,
                             const PropertyInfo& property);

  private:
    void clear() { ptHistory_.reset(); }

    // Points to the (possibly shared) buffer; null while the history is empty.
    std::shared_ptr<History> ptHistory_;
    int32_t capacity_;
};

}  // namespace VelnoraCpp

#pragma once

#include <cstdint>

#include "engine/core/models/Timestamp.h"

namespace VelnoraCpp {

// One timed, weighted vote: an integer identifier (a floor, a building, a placement class) proposed at a
// timestamp (Unix milliseconds, held by the `Timestamp` base) with a weight. A plain value without a lock.
class IntTimeWeight : public Timestamp {
  public:
    IntTimeWeight(int32_t id, double timestamp, float weight)
        : Timestamp(timestamp), id_(id), weight_(weight) {}
    // Weight 1.
    IntTimeWeight(int32_t id, double timestamp) : IntTimeWeight(id, timestamp, 1.0f) {}
    IntTimeWeight(const IntTimeWeight&) = default;
    IntTimeWeight& operator=(const IntTimeWeight&) = default;
    ~IntTimeWeight() override = default;

    int32_t getId() const { return id_; }
    void setId(int32_t id) { id_ = id; }

    float getWeight() const { return weight_; }
    void setWeight(float weight) { weight_ = weight; }

    // The identifier widened with its sign, XOR the timestamp's hash shifted left by one bit. The
    // timestamp's hash is 0 for ±0.0 and otherwise the 64 bits of its IEEE-754 pattern (the same on
    // every platform, unlike std::hash<double>). The weight takes no part.
    uint64_t getHash() const;

  private:
    int32_t id_;
    float weight_;
};

}  // namespace VelnoraCpp

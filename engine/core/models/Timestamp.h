#pragma once

#include "engine/core/models/interfaces/ITimestamp.h"

namespace VelnoraCpp {

// A plain point in time in Unix milliseconds. Other values derive from it to carry a time.
class Timestamp : public ITimestamp {
  public:
    // A timestamp of `timestamp` Unix milliseconds.
    explicit Timestamp(double timestamp) : timestamp_(timestamp) {}
    Timestamp(const Timestamp&) = default;
    Timestamp& operator=(const Timestamp&) = default;
    ~Timestamp() override = default;

    double getTimestamp() const override { return timestamp_; }
    void setTimestamp(double timestamp) override { timestamp_ = timestamp; }

  private:
    double timestamp_;
};

}  // namespace VelnoraCpp

#pragma once

#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleProbType.h"

namespace VelnoraCpp {

// The record an injected particle keeps while it is a recent injection: the observation type that
// created it, and whether an update of that same type has confirmed it since.
class InjectionInfo {
  public:
    explicit InjectionInfo(ParticleProbType type) : type_(type) {}
    virtual ~InjectionInfo() = default;

    ParticleProbType getProbType() const { return type_; }
    bool isConfirmed() const { return confirmed_; }
    void setConfirmed() { confirmed_ = true; }

  private:
    ParticleProbType type_;
    bool confirmed_ = false;
};

}  // namespace VelnoraCpp

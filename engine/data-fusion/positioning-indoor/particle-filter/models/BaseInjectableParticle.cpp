#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseInjectableParticle.h"

namespace VelnoraCpp {

void BaseInjectableParticle::setParticleInjection(ParticleProbType type, double time) {
    injectionInfo_ = std::make_shared<InjectionInfo>(type);
    setCreatedAt(time);
}

void BaseInjectableParticle::processUpdate(ParticleProbType type, double time) {
    if (!injectionInfo_ || injectionInfo_->getProbType() != type) return;
    if (elapsed(time) < kProtectedMs) {
        injectionInfo_->setConfirmed();
    } else {
        injectionInfo_.reset();
    }
}

bool BaseInjectableParticle::skipResampleDueToRecentInjection(double time) {
    if (!injectionInfo_) return false;
    const float age = elapsed(time);
    if (age < kProtectedMs) return true;
    if (injectionInfo_->isConfirmed() || age > kUnconfirmedMaxMs) {
        injectionInfo_.reset();
        return false;
    }
    return true;
}

}  // namespace VelnoraCpp

#include "sdk/network/Reachability.h"

#include <cstdio>

namespace Velnora {

std::optional<IsReachable> isReachableFromRaw(int64_t raw) {
    if (raw < 1 || raw > 4) return std::nullopt;
    return static_cast<IsReachable>(raw);
}

Reachability& Reachability::shared() {
    static Reachability* const instance = new Reachability();
    return *instance;
}

void Reachability::setProbe(Probe probe) {
    VelnoraCpp::MutexLock lock(mutex_);
    probe_ = std::move(probe);
}

IsReachable Reachability::checkReachable() const {
    Probe probe;
    {
        VelnoraCpp::MutexLock lock(mutex_);
        probe = probe_;
    }
    if (!probe) return IsReachable::probeUnavailable;
    const uint32_t flags = probe().value_or(0);
    if ((flags & kReachable) == 0 || (flags & kConnectionRequired) != 0) return IsReachable::notReachable;
    std::printf("%u\n", flags);
    return (flags & kIsCellular) != 0 ? IsReachable::reachableViaCellular : IsReachable::reachableViaWiFi;
}

}  // namespace Velnora

#pragma once

// Whether the device can reach the internet now, and over which kind of link. This platform has no
// reachability service of its own: a probe that reads the link flags of the well-known host is set by
// whoever knows them (the host application, a test); while none is set every answer is
// `probeUnavailable`, which callers treat like a reachable network.
//
// Threads: any thread; setting the probe and checking are guarded by one mutex, and the probe runs on
// the caller's thread outside it.

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/utils/tools/Mutex.h"

namespace Velnora {

enum class IsReachable : int64_t {
    reachableViaWiFi = 1,
    reachableViaCellular = 2,
    notReachable = 3,
    probeUnavailable = 4,
};

// The value of raw value `raw`; nothing outside 1 to 4.
std::optional<IsReachable> isReachableFromRaw(int64_t raw);

class Reachability {
  public:
    // The link flags of the probed host, or nothing when they cannot be read.
    using Probe = std::function<std::optional<uint32_t>()>;
    // The flags a probe reports.
    static constexpr uint32_t kReachable = 0x2;
    static constexpr uint32_t kConnectionRequired = 0x4;
    static constexpr uint32_t kIsCellular = 0x40000;

    static Reachability& shared();

    // Installs the probe (null removes it, making every answer `probeUnavailable` again).
    void setProbe(Probe probe);
    // Reads fresh flags: reachable without a connection required gives `reachableViaCellular` over the
    // cellular link, else `reachableViaWiFi`; any other flags, or flags that cannot be read, give
    // `notReachable`; no probe gives `probeUnavailable`.
    IsReachable checkReachable() const;

  private:
    Reachability() = default;
    mutable VelnoraCpp::Mutex mutex_;
    Probe probe_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora

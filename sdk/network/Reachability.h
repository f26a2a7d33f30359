#pragma once

// Whether the device can reach the internet now, and over which kind of link. The probe reads three facts
// about a well-known public host (reachable, a connection must first be established, over the cellular
// link) as link flags and maps them: reachable without a connection required is `reachableViaCellular`
// over the cellular link, else `reachableViaWiFi`; anything else is `notReachable`. On Linux the shared
// probe resolves the host (the setting "VLReachabilityProbeHost", by default "example.com") and looks
// for a network interface other than the loopback one that is up and running; this platform knows of no
// cellular link and no connection set up on demand. Without a probe (an empty host setting) every answer
// is `probeUnavailable`, which callers treat like a reachable network. Every reachable answer also writes
// the flag set to standard output as one plain line.
//
// Threads: any thread; setting the probe and checking are guarded by one mutex, and the probe runs on
// the caller's thread outside it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/utils/tools/Mutex.h"

struct ifaddrs;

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

    // The settings key of the probed host and its default.
    static constexpr char kHostSettingKey[] = "VLReachabilityProbeHost";
    static constexpr char kDefaultHost[] = "example.com";

    // The two facts the Linux probe combines; tests replace them.
    struct LinkChecks {
        // Whether `host` resolves to at least one address.
        std::function<bool(const std::string& host)> resolves;
        // Whether an interface other than the loopback one is up and running.
        std::function<bool()> hasLink;
    };

    // The probe, made on first use for the host of the setting.
    static Reachability& shared();

    // A probe for `host`: the reachable flag when the host resolves and a link is up, else no flag.
    static Probe hostProbe(std::string host, LinkChecks checks = systemLinkChecks());
    // `getaddrinfo` and `getifaddrs`.
    static LinkChecks systemLinkChecks();
    // Whether `interfaces` (a `getifaddrs` list) holds an interface that is up and running and not the
    // loopback one.
    static bool hasUpNonLoopbackInterface(const struct ifaddrs* interfaces);

    // Installs the probe (null removes it, making every answer `probeUnavailable` again).
    void setProbe(Probe probe);
    // Reads fresh flags and maps them (see the file comment); flags that cannot be read count as none.
    IsReachable checkReachable() const;

  private:
    Reachability();
    mutable VelnoraCpp::Mutex mutex_;
    Probe probe_ VL_GUARDED_BY(mutex_);
};

}  // namespace Velnora

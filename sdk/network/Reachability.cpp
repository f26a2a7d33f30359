#include "sdk/network/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>

#include <iostream>

#include "platform/UserDefaults.h"

namespace Velnora {

std::optional<IsReachable> isReachableFromRaw(int64_t raw) {
    if (raw < 1 || raw > 4) return std::nullopt;
    return static_cast<IsReachable>(raw);
}

Reachability::Reachability() {
    const std::string host =
        UserDefaults::standard().stringForKey(kHostSettingKey).value_or(std::string(kDefaultHost));
    if (!host.empty()) probe_ = hostProbe(host);
}

Reachability& Reachability::shared() {
    static Reachability* const instance = new Reachability();
    return *instance;
}

Reachability::Probe Reachability::hostProbe(std::string host, LinkChecks checks) {
    return [host = std::move(host), checks = std::move(checks)]() -> std::optional<uint32_t> {
        if (!checks.resolves || !checks.hasLink) return std::nullopt;
        return checks.hasLink() && checks.resolves(host) ? kReachable : 0U;
    };
}

Reachability::LinkChecks Reachability::systemLinkChecks() {
    LinkChecks checks;
    checks.resolves = [](const std::string& host) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const int result = getaddrinfo(host.c_str(), nullptr, &hints, &found);
        if (found != nullptr) freeaddrinfo(found);
        return result == 0;
    };
    checks.hasLink = [] {
        ifaddrs* interfaces = nullptr;
        if (getifaddrs(&interfaces) != 0) return false;
        const bool up = hasUpNonLoopbackInterface(interfaces);
        freeifaddrs(interfaces);
        return up;
    };
    return checks;
}

bool Reachability::hasUpNonLoopbackInterface(const struct ifaddrs* interfaces) {
    constexpr unsigned int kUp = IFF_UP | IFF_RUNNING;
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        if ((entry->ifa_flags & kUp) == kUp && (entry->ifa_flags & IFF_LOOPBACK) == 0) return true;
    }
    return false;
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
    std::cout << flags << std::endl;
    return (flags & kIsCellular) != 0 ? IsReachable::reachableViaCellular : IsReachable::reachableViaWiFi;
}

}  // namespace Velnora

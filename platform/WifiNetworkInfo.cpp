#include "platform/WifiNetworkInfo.h"

#include <utility>

#include "platform/AtomicSharedPtr.h"

namespace Velnora {

namespace {

AtomicSharedPtr<WifiNetworkInfo>& installedSource() {
    // Never destroyed: a monitor's timer may read it during static destruction.
    static auto* const slot = new AtomicSharedPtr<WifiNetworkInfo>();
    return *slot;
}

}  // namespace

void WifiNetworkInfo::install(std::shared_ptr<WifiNetworkInfo> source) {
    installedSource().store(std::move(source));
}

std::shared_ptr<WifiNetworkInfo> WifiNetworkInfo::installed() { return installedSource().load(); }

}  // namespace Velnora

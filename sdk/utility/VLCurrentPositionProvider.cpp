#include "sdk/utility/VLCurrentPositionProvider.h"

#include <utility>

#include "engine/utils/tools/ThreadSafe.h"

namespace Velnora {

namespace {

VelnoraCpp::ThreadSafe<VLCurrentPositionProvider::Provider>& installed() {
    static auto* const provider = new VelnoraCpp::ThreadSafe<VLCurrentPositionProvider::Provider>();
    return *provider;
}

}  // namespace

void VLCurrentPositionProvider::install(Provider provider) { installed().set(provider); }

std::optional<VLPlanePoint> VLCurrentPositionProvider::currentPosition() {
    const Provider provider = installed().get();
    if (!provider) return std::nullopt;
    return provider();
}

void VLCurrentPositionProvider::reset() { installed().set(Provider()); }

}  // namespace Velnora

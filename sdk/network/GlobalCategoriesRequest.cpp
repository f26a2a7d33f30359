#include "sdk/network/GlobalCategoriesRequest.h"

#include "engine/utils/tools/Mutex.h"

namespace Velnora {

namespace {

// `mutex` guards the configured key.
struct LicenceState {
    VelnoraCpp::Mutex mutex;
    std::optional<std::string> licenceId VL_GUARDED_BY(mutex);
};

LicenceState& licenceState() {
    static LicenceState* const state = new LicenceState();
    return *state;
}

}  // namespace

void GlobalCategoriesRequest::setGlobalLicenceId(std::optional<std::string> licenceId) {
    LicenceState& state = licenceState();
    VelnoraCpp::MutexLock lock(state.mutex);
    state.licenceId = std::move(licenceId);
}

std::string GlobalCategoriesRequest::globalLicenceId() {
    LicenceState& state = licenceState();
    VelnoraCpp::MutexLock lock(state.mutex);
    return state.licenceId.value_or("");
}

nlohmann::json GlobalCategoriesRequest::parameters() const {
    nlohmann::json base = VLNetworkRequestBase::parameters();
    if (!base.contains("deviceId")) return base;
    return nlohmann::json{{"licenceId", globalLicenceId()}, {"deviceId", base["deviceId"]}};
}

}  // namespace Velnora

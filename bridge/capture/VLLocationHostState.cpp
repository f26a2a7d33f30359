#include "bridge/capture/VLLocationHostState.h"

#include <utility>

#include "engine/utils/tools/Mutex.h"

namespace Velnora {

namespace {

struct State {
    // `mutex` guards `queries`; a query is copied out and called without it.
    VelnoraCpp::Mutex mutex;
    VLLocationHostState::Queries queries VL_GUARDED_BY(mutex);
};

State& state() {
    // Never destroyed: capture threads may ask during static destruction.
    static auto* const value = new State();
    return *value;
}

bool ask(std::function<bool()> VLLocationHostState::Queries::*query, bool fallback) {
    std::function<bool()> call;
    {
        State& s = state();
        VelnoraCpp::MutexLock lock(s.mutex);
        call = s.queries.*query;
    }
    return call ? call() : fallback;
}

}  // namespace

void VLLocationHostState::install(Queries queries) {
    State& s = state();
    VelnoraCpp::MutexLock lock(s.mutex);
    s.queries = std::move(queries);
}

bool VLLocationHostState::isPropertyInfosUpdated() { return ask(&Queries::isPropertyInfosUpdated, false); }

bool VLLocationHostState::enableLocationServices() { return ask(&Queries::enableLocationServices, true); }

void VLLocationHostState::resetForTesting() { install(Queries{}); }

}  // namespace Velnora

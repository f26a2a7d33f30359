/*
 * Keeps one process-wide borrowed pointer in an atomic, so `get` reads a whole pointer while
 * `install` runs on another thread.
 */
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathHook.h"

#include <atomic>

namespace VelnoraCpp {

namespace {

std::atomic<const IPathFollowing*> installedFollowing{nullptr};

}  // namespace

void BlueDotPathHook::install(const IPathFollowing* following) { installedFollowing.store(following); }

const IPathFollowing* BlueDotPathHook::get() { return installedFollowing.load(); }

}  // namespace VelnoraCpp

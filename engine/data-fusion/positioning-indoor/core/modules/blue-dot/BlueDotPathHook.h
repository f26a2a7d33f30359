#pragma once

namespace VelnoraCpp {

class IPathFollowing;

// Where the blue dot finds routing's IPathFollowing, the routing code it follows paths with. The blue dot
// ranks below routing and links none of its code, so routing installs its implementation: the routing
// manager's constructor does, and no routing manager exists before one is constructed. Until then `get`
// returns null: the free estimator makes no path, no route is taken from a routing status, and a route
// path gets the threshold of any other path.
//
// Threads: install and get may run on any thread; the pointer is held atomically.
class BlueDotPathHook {
  public:
    BlueDotPathHook() = delete;

    // Installs `following` (borrowed: it must outlive every later `get`); null removes it.
    static void install(const IPathFollowing* following);
    // The installed implementation, or null.
    static const IPathFollowing* get();
};

}  // namespace VelnoraCpp

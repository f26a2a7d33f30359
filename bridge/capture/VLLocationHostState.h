#pragma once

// What the location capture asks of the SDK layer, which the bridge never includes: whether the
// map-data store has saved the property descriptions (its "property infos updated" flag, which decides
// whether a fix is sent at once or held back), and whether the host lets the SDK ask for location
// authorisation. The SDK installs both queries when it starts; until then the store reads as not
// updated and authorisation requests as allowed (the defaults of both settings).
//
// Threads: every operation may be called from any thread; the queries are called without a lock held and
// must allow any thread.

#include <functional>

namespace Velnora {

class VLLocationHostState {
  public:
    struct Queries {
        std::function<bool()> isPropertyInfosUpdated;
        std::function<bool()> enableLocationServices;
    };

    VLLocationHostState() = delete;

    // Installs `queries` for the whole process; an empty function leaves its default answer.
    static void install(Queries queries);
    // The map-data store's flag; false while nothing is installed.
    static bool isPropertyInfosUpdated();
    // The host's switch; true while nothing is installed.
    static bool enableLocationServices();
    // Forgets the installed queries (tests).
    static void resetForTesting();
};

}  // namespace Velnora

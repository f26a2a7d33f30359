#pragma once

// Where the user is now, for the helpers of this layer that need it: the SDK's synchronous API installs
// the provider that answers from its latest position; until it does, and whenever it answers nothing,
// the user has no position. Process-wide; every operation may be called from any thread.

#include <functional>
#include <optional>

namespace Velnora {

// A point of the map plane, in map metres.
struct VLPlanePoint {
    double x = 0.0;
    double y = 0.0;
};

class VLCurrentPositionProvider {
  public:
    // Answers the user's current map point, or nothing while no position is known.
    using Provider = std::function<std::optional<VLPlanePoint>()>;

    VLCurrentPositionProvider() = delete;

    // Makes `provider` the one that answers; an empty function takes the provider away. A call of the
    // previous provider that has already begun may still end after this returns.
    static void install(Provider provider);
    // The installed provider's answer, or nothing when none is installed. The provider runs on the
    // calling thread with no lock held.
    static std::optional<VLPlanePoint> currentPosition();
    // Takes the provider away (tests call it so that their order never matters).
    static void reset();
};

}  // namespace Velnora

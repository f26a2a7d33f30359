#pragma once

#include <memory>

namespace VelnoraCpp {

class SelectNearbyEntityList;

// The host's question to the user at which of a list of nearby places they are. Implemented by the host;
// the engine keeps a plain pointer and never deletes it. The chosen place comes back through the engine's
// assisted-positioning feed.
class SelectNearbyEntityListCallback {
  public:
    virtual ~SelectNearbyEntityListCallback() = default;

    // The list holds entity zones with their distances, nearest first.
    virtual void onSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList> list) = 0;
};

}  // namespace VelnoraCpp

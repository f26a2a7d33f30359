#pragma once

#include "engine/map-routing/models/RouteResponse.h"

namespace VelnoraCpp {

// Hears the answers to route requests. Implemented by the host bridge; the engine keeps a plain pointer
// and never deletes it. The routing manager calls it once per processed request, on its queue thread.
class RouteRequestCallback {
  public:
    virtual ~RouteRequestCallback() = default;

    // The answer, successful or with its error text and type; the callee keeps its own copy.
    virtual void onRouteResponse(RouteResponse response) = 0;
};

}  // namespace VelnoraCpp

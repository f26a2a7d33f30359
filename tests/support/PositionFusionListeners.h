#pragma once

// The fusion-listener bundle of test doubles that only keep positioning listeners: every other
// registration is accepted and dropped, since no test using it produces those events.

#include "engine/core/models/interfaces/IDataFusionListeners.h"

namespace VelnoraCpp::TestSupport {

class PositionFusionListeners : public IDataFusionListeners {
  public:
    void registerLocationStatusChangeListener(ILocationStatusChangeListener* /*listener*/) override {}
    void unRegisterLocationStatusChangeListener(ILocationStatusChangeListener* /*listener*/) override {}
    void registerRouteHeadingStatusListener(IRouteHeadingStatusListener* /*listener*/) override {}
    void unRegisterRouteHeadingStatusListener(IRouteHeadingStatusListener* /*listener*/) override {}
    void registerAlgorithmInitializationListener(OnAlgorithmInitializationListener* /*listener*/) override {}
    void unRegisterAlgorithmInitializationListener(OnAlgorithmInitializationListener* /*listener*/) override {
    }
    void registerAlgorithmResetListener(OnAlgorithmResetListener* /*listener*/) override {}
    void unRegisterAlgorithmResetListener(OnAlgorithmResetListener* /*listener*/) override {}
};

}  // namespace VelnoraCpp::TestSupport

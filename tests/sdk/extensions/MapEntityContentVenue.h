#pragma once

// The bridge test venue's map data (property 5; building 12 whose floor 121 holds the room, centroid
// (25, 25), the point of interest and the railing; property 5's outdoor point), installed, with an empty
// content manager before and after each test and the bridge's log lines recorded instead of printed.
// Tests hand in the content they need.

#include "sdk/content/CMSManager.h"
#include "tests/bridge/data/BridgeTestVenue.h"
#include "tests/support/RecordingBridgeServices.h"

namespace Velnora {

class MapEntityContentVenue : public VelnoraCpp::TestSupport::BridgeTestVenue {
  protected:
    void SetUp() override {
        BridgeTestVenue::SetUp();
        CMSManager::resetSharedForTesting();
        install();
    }
    void TearDown() override {
        CMSManager::resetSharedForTesting();
        BridgeTestVenue::TearDown();
    }

    VelnoraCpp::TestSupport::ScopedBridgeServices services_;
};

}  // namespace Velnora

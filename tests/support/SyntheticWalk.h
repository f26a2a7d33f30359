#pragma once

// Tests reach the synthetic venues and walks of tools/synthetic/ through their own namespace. Each name is
// declared in TestSupport (not brought in by a using-directive), so that it hides an engine name such as
// VelnoraCpp::Route inside TestSupport as it did when it was declared there.

#include "tests/support/VenueBuilder.h"
#include "tools/synthetic/SyntheticWalk.h"

namespace VelnoraCpp::TestSupport {
using Synthetic::atWalkingPace;
using Synthetic::BleReading;
using Synthetic::BleScan;
using Synthetic::detectionWalkOptions;
using Synthetic::Leg;
using Synthetic::PhoneSwing;
using Synthetic::Route;
using Synthetic::SensorRecord;
using Synthetic::SyntheticWalk;
using Synthetic::TruthSample;
using Synthetic::WalkModel;
using Synthetic::WalkOptions;
using Synthetic::Waypoint;
using Synthetic::WifiReading;
using Synthetic::WifiScan;
}  // namespace VelnoraCpp::TestSupport

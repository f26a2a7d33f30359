#pragma once

// Tests reach the synthetic venues and walks of tools/synthetic/ through their own namespace. Each name is
// declared in TestSupport (not brought in by a using-directive), so that it hides an engine name such as
// VelnoraCpp::Route inside TestSupport as it did when it was declared there.

#include "tests/support/SyntheticWalk.h"
#include "tests/support/VenueBuilder.h"
#include "tools/synthetic/SyntheticGps.h"

namespace VelnoraCpp::TestSupport {
using Synthetic::coarseFixBeforeFirstScan;
using Synthetic::GpsFix;
using Synthetic::GpsStreamOptions;
using Synthetic::syntheticGpsFixes;
}  // namespace VelnoraCpp::TestSupport

#pragma once

// Tests reach the synthetic venues and walks of tools/synthetic/ through their own namespace. Each name is
// declared in TestSupport (not brought in by a using-directive), so that it hides an engine name such as
// VelnoraCpp::Route inside TestSupport as it did when it was declared there.

#include "tests/support/VenueBuilder.h"
#include "tools/synthetic/MuseumVenue.h"
#include "tools/synthetic/StandardVenue.h"

namespace VelnoraCpp::TestSupport {
using Synthetic::addStandardBuilding1;
using Synthetic::addStandardBuilding1Beacons;
using Synthetic::addStandardBuilding1Layout;
using Synthetic::addStandardBuilding2;
using Synthetic::addStandardProperty;
using Synthetic::museumRoute;
using Synthetic::MuseumVenue;
using Synthetic::museumVenue;
using Synthetic::museumWalkOptions;
using Synthetic::StandardVenue;
using Synthetic::standardVenue;
using Synthetic::standardVenueInService;
}  // namespace VelnoraCpp::TestSupport

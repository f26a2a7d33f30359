#pragma once

// Tests reach the synthetic venues and walks of tools/synthetic/ through their own namespace. Each name is
// declared in TestSupport (not brought in by a using-directive), so that it hides an engine name such as
// VelnoraCpp::Route inside TestSupport as it did when it was declared there.

#include "tools/synthetic/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {
using Synthetic::BuildingBuilder;
using Synthetic::FloorBuilder;
using Synthetic::HexTypes;
using Synthetic::MapArea;
using Synthetic::MapElements;
using Synthetic::MapNode;
using Synthetic::modelRss;
using Synthetic::rect;
using Synthetic::Ring;
using Synthetic::VenueBuilder;
using Synthetic::XY;
}  // namespace VelnoraCpp::TestSupport

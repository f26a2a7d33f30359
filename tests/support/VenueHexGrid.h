#pragma once

// Tests reach the synthetic venues and walks of tools/synthetic/ through their own namespace.

#include "tools/synthetic/VenueHexGrid.h"

namespace VelnoraCpp::TestSupport {
using namespace VelnoraCpp::Synthetic;
}

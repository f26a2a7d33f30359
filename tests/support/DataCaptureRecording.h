#pragma once

// Tests reach the data-capture recorder of tools/synthetic/ through their own namespace.

#include "tests/support/SyntheticGps.h"
#include "tests/support/SyntheticWalk.h"
#include "tools/synthetic/DataCaptureRecording.h"

namespace VelnoraCpp::TestSupport {
using Synthetic::recordDataCapture;
}  // namespace VelnoraCpp::TestSupport

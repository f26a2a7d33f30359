#pragma once

#include "engine/data-processing/wireless-rss/RssEnums.h"

namespace VelnoraCpp {

// The fixed numbers and the small enumerations of received-signal-strength (RSS) processing. A holder of
// class-wide members only; nothing is instantiated. Every member is read-only and may be used from any
// thread.
//
// This form carries the three enumerations that the per-building RSS parameters choose per floor, with
// their debug names (RssConstants::Paradigm, RssConstants::debugLogParadigm and the others), which it
// takes over from RssEnums.
class RssConstants : public RssEnums {
  public:
    RssConstants() = delete;
};

}  // namespace VelnoraCpp

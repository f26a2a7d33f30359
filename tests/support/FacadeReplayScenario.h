#pragma once

// The walk of the replay tests and one positioning run over it: from building 1's corridor out through
// its entrance onto the sidewalk (indoor positioning, the building change to the property and the
// outdoor fixes, in about half a minute) in the standard venue, with the phone's satellite fixes and the
// venue's map data served by a fake host.

#include <memory>
#include <string>
#include <vector>

#include "tests/support/FacadeHost.h"
#include "tests/support/FakeMapHost.h"
#include "tests/support/SyntheticGps.h"
#include "tests/support/SyntheticWalk.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
class CalibrationCallback;
class VelnoraPositioningCpp;
}  // namespace VelnoraCpp

namespace VelnoraCpp::TestSupport {

class FacadeReplayScenario {
  public:
    // Resets the engine for a walk, then generates the venue, the walk and its fixes.
    FacadeReplayScenario();

    // The phone of the scenario: an Android device with the fake host as its database and network
    // host and every callback of `host` registered. The caller initialises the facade.
    void setUpFacade(VelnoraPositioningCpp& facade, FacadeHost& host);
    // One run from the same engine state, with the serial scheduler on so that each run repeats
    // exactly: the facade is initialised before the walk's start and location services start at it.
    // `package` empty: the walk is fed live; otherwise the package is replayed. Returns the blue dots
    // shown.
    std::vector<FacadeHost::Shown> run(const std::string& package);
    // The walk fed through a facade set up for calibration, as a surveyor's phone feeds it, recorded as
    // one data-capture session of the venue's property; the session's package goes to `receiver`.
    // Returns whether the session started.
    bool recordSession(CalibrationCallback& receiver);

    const SyntheticWalk& walk() const { return walk_; }
    const std::vector<GpsFix>& fixes() const { return fixes_; }

  private:
    std::unique_ptr<VenueBuilder> venue_;
    SyntheticWalk walk_;
    std::vector<GpsFix> fixes_;
    FakeMapHost maps_;
};

// The largest distance between the live and the replayed blue dot at the same point of the track, after
// checking that both show the same number of positions, each on the same floor at the same moment.
double replayDifference(const std::vector<FacadeHost::Shown>& live,
                        const std::vector<FacadeHost::Shown>& replayed);

}  // namespace VelnoraCpp::TestSupport

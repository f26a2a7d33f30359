#pragma once

namespace VelnoraCpp {

// Watches the Wi-Fi fingerprint positions of the filter's floor against the filter's estimate and says
// when the two have disagreed for long enough that the cloud has locked onto a wrong place: the filter
// then resets and floor detection places the cloud anew where the evidence is.
//
// A fingerprint counts against the estimate when it lies farther from it than max(20 m, 1.5 × its own
// accuracy) and its accuracy is at most 30 m. Four such fingerprints in a row, each within 8 m plus 1.5 m/s
// of walking of the one before (so that they agree on one place and are not scattered noise), call for a
// reset. A fingerprint near the estimate starts the count again; a far one that does not agree with the
// run starts a new run. The count starts afresh after a reset is asked for.
//
// Not thread-safe: the filter calls it from its own queue.
class RadioDisagreementMonitor {
  public:
    // A fingerprint lying this far from the estimate or farther disagrees with it, metres...
    static constexpr double kMinDisagreement_m = 20.0;
    // ... or farther than this many times its accuracy, when that is more.
    static constexpr double kDisagreementPerAccuracy = 1.5;
    // Fingerprints less precise than this are not evidence enough, metres.
    static constexpr double kMaxAccuracy_m = 30.0;
    // Two disagreeing fingerprints in a run lie at most this far apart plus the walking allowance, metres.
    static constexpr double kRunRadius_m = 8.0;
    static constexpr double kWalkingSpeed_mps = 1.5;
    // Disagreeing fingerprints in a row that call for a reset.
    static constexpr int kRunLength = 4;

    // One Wi-Fi fingerprint of the filter's floor at `time_ms`: its position and accuracy (metres) and
    // the estimate's position, both in map coordinates that `mapToMetres` turns into metres. True when
    // this fingerprint completes a run that calls for a reset.
    bool observe(double fingerprintX, double fingerprintY, double accuracy_m, double estimateX,
                 double estimateY, double mapToMetres, double time_ms);
    // Forgets the run (after a reset or an initialisation).
    void clear() { runLength_ = 0; }

  private:
    int runLength_ = 0;
    double lastX_ = 0.0;
    double lastY_ = 0.0;
    double lastTime_ms_ = 0.0;
};

}  // namespace VelnoraCpp

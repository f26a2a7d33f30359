#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Common.h"
#include "engine/utils/data-structures/CircularBuffer.h"
#include "engine/utils/data-types/TimeMeanVar.h"
#include "engine/utils/data-types/ValTime.h"

namespace VelnoraCpp {

// The recent signal-strength samples of one transmitter (a Wi-Fi BSSID or a beacon) and their
// time-windowed mean and variance in dB. The time-window smoother keeps one per transmitter it hears.
//
// Averaging is done either on the dBm values themselves or, with `use_linear`, on linear power (mW): the
// buffer then holds 10^(dBm/10), the mean is converted back to dBm, and the variance is that of the
// samples' dBm values about that mean. Timestamps are Unix milliseconds of the engine clock, the time
// base of the scans.
//
// Not locked: an instance is used only on its smoother's queue.
class RssAveraging {
  public:
    // How the window of `addValTime` is chosen.
    enum Mode : int32_t {
        // 20000 ms when the caller asks for a long window, else 5000 ms.
        ADAPTIVE_WINDOW = 0,
        // The window given at construction.
        CONFIGURED_WINDOW = 1,
    };

    // An empty buffer of `capacity` samples for the transmitter `bssid` (network name `ssid`, may be
    // empty), with no statistics yet. `timeWindow_ms` is the window of CONFIGURED_WINDOW and of
    // `removeOldVals`.
    RssAveraging(Common::RssType type, std::string bssid, std::string ssid, bool use_linear, Mode mode,
                 float timeWindow_ms, int32_t capacity = 200);
    virtual ~RssAveraging() = default;

    RssAveraging(const RssAveraging&) = delete;
    RssAveraging& operator=(const RssAveraging&) = delete;

    // Appends `sample` (dBm; converted to mW in linear mode, the time kept), then drops the samples more
    // than the window of `getCurMaxBufferTime_ms(long_window)` older than the newest one and updates the
    // statistics. A full buffer drops its oldest sample.
    void addValTime(const ValTime& sample, bool long_window);

    // Drops the samples more than the construction window older than the engine clock's Unix time, whatever
    // the mode, and updates the statistics.
    void removeOldVals();
    // The same measured back from `now_ms` (Unix ms of the engine clock), so that a caller trimming many
    // transmitters at once measures them all from one reading of the clock.
    void removeOldVals(double now_ms);

    // The statistics in dB: mean (dBm), variance (dB²) and the samples' mean time (Unix ms). In dB mode
    // the record itself, null before the first sample. In linear mode a new record converted from the
    // linear mean; without any statistics its mean is negative infinity and its time the current time.
    std::shared_ptr<TimeMeanVar> getCurTimeMeanVar() const;

    // The variance in dB² about `mean_dB`: in dB mode the current variance (0 before the first sample); in
    // linear mode, with two or more samples, the sample variance of the buffered samples' dB values about
    // `mean_dB`; otherwise 0.
    float getVarianceDb(float mean_dB) const;

    // The window that `addValTime` uses (see Mode), ms.
    float getCurMaxBufferTime_ms(bool long_window) const;

    // 10^(x/10): dBm to mW.
    static float convertToLinear(float x);
    // 10·log10(x): mW to dBm.
    static float convertToDb(float x);

    // Number of buffered samples.
    uint64_t size() const { return buffer_.size(); }
    Common::RssType getRssType() const { return rssType_; }
    const std::string& getBssid() const { return bssid_; }
    const std::string& getSsid() const { return ssid_; }

  private:
    // Windows of ADAPTIVE_WINDOW, ms.
    static constexpr float kShortWindow_ms = 5000.0F;
    static constexpr float kLongWindow_ms = 20000.0F;

    const Common::RssType rssType_;
    const std::string bssid_;
    const std::string ssid_;
    // Average linear power instead of dB.
    const bool use_linear;
    const Mode mode_;
    // Samples in dBm, or in mW in linear mode; oldest first.
    CircularBuffer<ValTime> buffer_;
    // Mean, variance and mean time of the buffered values (in the buffer's unit); null before the first
    // sample.
    std::shared_ptr<TimeMeanVar> current_;
    // The construction window, ms.
    const float timeWindow_ms_;
};

}  // namespace VelnoraCpp

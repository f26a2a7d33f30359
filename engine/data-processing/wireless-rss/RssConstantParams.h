#pragma once

namespace VelnoraCpp {

// The fixed parameters of received-signal-strength processing for one signal type (Wi-Fi or BLE): the
// smoothing window and interval, the usable RSS and variance ranges, and what a cluster that never saw a
// transmitter is assumed to have measured. A plain record, set once by its constructor and read-only
// afterwards, so any thread may read it.
class RssConstantParams {
  public:
    RssConstantParams(int time_window_ms, int update_interval_ms, float min_rss_th, float max_rss_th,
                      float min_rss_var, float max_rss_var, int min_active_rss_count,
                      float missing_ap_rss_mean, float missing_ap_rss_var)
        : time_window_ms(time_window_ms),
          update_interval_ms(update_interval_ms),
          min_rss_th(min_rss_th),
          max_rss_th(max_rss_th),
          min_rss_var(min_rss_var),
          max_rss_var(max_rss_var),
          min_active_rss_count(min_active_rss_count),
          missing_ap_rss_mean(missing_ap_rss_mean),
          missing_ap_rss_var(missing_ap_rss_var) {}
    virtual ~RssConstantParams() = default;

    // Length of the smoothing time window, ms.
    const int time_window_ms;
    // Smoothing update interval, ms.
    const int update_interval_ms;
    // Weakest mean RSS that counts, dBm.
    const float min_rss_th;
    // Strongest plausible raw RSS, dBm.
    const float max_rss_th;
    // Floor of a cluster's RSS variance in the Gaussian likelihood, dB².
    const float min_rss_var;
    // Largest acceptable smoothed RSS variance, dB².
    const float max_rss_var;
    // Fewest active transmitters for a fingerprint computation.
    const int min_active_rss_count;
    // Mean RSS assumed in a cluster that never saw the transmitter, dBm.
    const float missing_ap_rss_mean;
    // RSS variance assumed in a cluster that never saw the transmitter, dB².
    const float missing_ap_rss_var;
};

}  // namespace VelnoraCpp

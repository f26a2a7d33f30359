// One smoothing pass of the Wi-Fi signal smoother: 300 access points with 20 samples each in the window,
// averaged in dB (argument 0) or in linear power (argument 1, the BLE default).
//
// SmoothingPass_Ours: the computation of one pass, as the pass task runs it on the smoother's queue:
// every transmitter's window trimmed, its mean and variance in dB taken, the smoothed list of new
// readings built. Called here directly, while the smoother's queue is idle.
// SmoothingPassTask_Ours: the whole pass as the timer posts it (processSmoothRss), waited for on the
// smoother's queue: the computation above, the queue hand-off and the pass's two log lines (run with
// standard output sent to /dev/null, as scripts/bench does); the line listing 300 readings is about
// 12 KB, which the engine logger formats twice.
// In both, the engine clock is a manual one that stands still, so every sample stays in the window and
// every pass does the same work; the pass's timestamp equals the last one handed out, so the listener is
// not called.
// RefUnorderedMap (paired with both): the same samples (dBm) in a plain
// std::unordered_map<std::string, std::vector<float>>, and a loop computing the same means (in linear
// power when asked, converted back to dBm) and variances (of the dB values about that mean) and
// building the same list of new readings. It neither trims nor logs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/wireless-rss/IRssSmoothListener.h"
#include "engine/data-processing/wireless-rss/WirelessRssSmoothingDeltaT.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

// Reaches the pass's computation of a smoother whose queue is idle.
class WirelessRssSmoothingDeltaTPeer {
  public:
    static size_t collect(WirelessRssSmoothingDeltaT& smoother, double now_ms) {
        return smoother.collectSmoothedList(now_ms).readings.size();
    }
};

}  // namespace VelnoraCpp

namespace {

using VelnoraCpp::RssData;
using VelnoraCpp::WifiData;
using List = std::vector<std::shared_ptr<RssData>>;

constexpr int kTransmitters = 300;
constexpr int kSamples = 20;
constexpr double kNow_ms = 1796083200000.0;
// Samples 250 ms apart, the newest at the present: 4.75 s of a 6 s window.
constexpr double kSampleStep_ms = 250.0;

std::string bssidOf(int t) {
    char text[24];
    std::snprintf(text, sizeof(text), "a4:5e:60:%02x:%02x:01", t / 256, t % 256);
    return text;
}

float rssOf(int t, int s) {
    return -45.0F - static_cast<float>(t % 50) - static_cast<float>((s * 7 + t) % 9);
}

double timeOf(int s) { return kNow_ms - kSampleStep_ms * (kSamples - 1 - s); }

class NullListener : public VelnoraCpp::IRssSmoothListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onRssSmooth(VelnoraCpp::Common::RssType, const List& rss, double) override {
        benchmark::DoNotOptimize(rss.data());
    }
};

// A Wi-Fi smoother holding the samples, on a manual clock standing at kNow_ms.
class LoadedSmoother {
  public:
    explicit LoadedSmoother(bool linear) : clock_(kNow_ms) {
        VelnoraCpp::AlgorithmParams::use_wifi_linear_avg = linear;
        smoother_ = std::make_unique<VelnoraCpp::WirelessRssSmoothingDeltaT>(VelnoraCpp::Common::RSS_WIFI,
                                                                             &listener_);
        VelnoraCpp::AlgorithmParams::use_wifi_linear_avg = false;
        queue_ = VelnoraCpp::SerialExecutionQueue::Queues.get().at(smoother_->getLogTag());
        for (int s = 0; s < kSamples; ++s) {
            List scan;
            for (int t = 0; t < kTransmitters; ++t) {
                scan.push_back(std::make_shared<WifiData>(bssidOf(t), "venue", rssOf(t, s)));
            }
            smoother_->addRssData(scan, timeOf(s));
        }
        queue_->flush();
    }

    VelnoraCpp::WirelessRssSmoothingDeltaT& smoother() { return *smoother_; }
    VelnoraCpp::SerialExecutionQueue& queue() { return *queue_; }

  private:
    VelnoraCpp::ManualClock clock_;
    NullListener listener_;
    std::unique_ptr<VelnoraCpp::WirelessRssSmoothingDeltaT> smoother_;
    VelnoraCpp::SerialExecutionQueue* queue_ = nullptr;
};

void BM_SmoothingPass_Ours(benchmark::State& state) {
    LoadedSmoother loaded(state.range(0) != 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            VelnoraCpp::WirelessRssSmoothingDeltaTPeer::collect(loaded.smoother(), kNow_ms));
    }
}
BENCHMARK(BM_SmoothingPass_Ours)->Name("SmoothingPass_Ours")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SmoothingPassTask_Ours(benchmark::State& state) {
    LoadedSmoother loaded(state.range(0) != 0);
    for (auto _ : state) {
        loaded.smoother().processSmoothRss();
        loaded.queue().flush();
    }
}
BENCHMARK(BM_SmoothingPassTask_Ours)
    ->Name("SmoothingPassTask_Ours")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

void BM_SmoothingPass_RefUnorderedMap(benchmark::State& state) {
    const bool linear = state.range(0) != 0;
    std::unordered_map<std::string, std::vector<float>> samples;
    for (int t = 0; t < kTransmitters; ++t) {
        std::vector<float>& values = samples[bssidOf(t)];
        for (int s = 0; s < kSamples; ++s) values.push_back(rssOf(t, s));
    }
    for (auto _ : state) {
        List output;
        output.reserve(samples.size());
        for (const auto& [bssid, values] : samples) {
            const float n = static_cast<float>(values.size());
            float mean = 0.0F;
            if (linear) {
                double power = 0.0;
                for (const float value : values) power += std::pow(10.0F, value / 10.0F);
                mean = 10.0F * std::log10(static_cast<float>(power / values.size()));
            } else {
                double sum = 0.0;
                for (const float value : values) sum += value;
                mean = static_cast<float>(sum / values.size());
            }
            float squares = 0.0F;
            for (const float value : values) squares += (value - mean) * (value - mean);
            output.push_back(std::make_shared<WifiData>(bssid, "venue", mean, squares / (n - 1.0F),
                                                        static_cast<int32_t>(values.size())));
        }
        benchmark::DoNotOptimize(output.data());
    }
}
BENCHMARK(BM_SmoothingPass_RefUnorderedMap)
    ->Name("SmoothingPass_RefUnorderedMap")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmoothingPass_RefUnorderedMap)
    ->Name("SmoothingPassTask_RefUnorderedMap")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

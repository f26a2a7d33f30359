#include "bridge/testing/VLReplayStatus.h"

namespace Velnora {

std::optional<double> VLReplayStatus::lastRowTime_ms() const {
    if (!hasRowTime_.load()) return std::nullopt;
    return static_cast<double>(lastRowTime_ns_.load()) / 1e6;
}

std::optional<int64_t> VLReplayStatus::lastRowTime_ns() const {
    if (!hasRowTime_.load()) return std::nullopt;
    return lastRowTime_ns_.load();
}

bool VLReplayStatus::readersFinished() const {
    bool started = false;
    for (const VLReplayReader* reader : readers_) {
        if (!reader->launched()) continue;
        started = true;
        if (!reader->finished()) return false;
    }
    return started;
}

bool VLReplayStatus::anyReaderStarted() const {
    for (const VLReplayReader* reader : readers_) {
        if (reader->launched()) return true;
    }
    return false;
}

void VLReplayStatus::noteRowTime(int64_t recording_ns) {
    // Only the loading thread writes, so a plain maximum suffices; readers of the value see it whole.
    if (!hasRowTime_.load() || recording_ns > lastRowTime_ns_.load()) lastRowTime_ns_.store(recording_ns);
    hasRowTime_.store(true);
}

}  // namespace Velnora

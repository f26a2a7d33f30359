#include "bridge/testing/VLReplayStatus.h"

#include <algorithm>
#include <cstdio>

#include "bridge/testing/VLReplayResource.h"

namespace Velnora {

std::optional<double> VLReplayStatus::lastRowTime_ms() const {
    if (!hasRowTime_.load()) return std::nullopt;
    return static_cast<double>(lastRowTime_ns_.load()) / 1e6;
}

std::optional<double> VLReplayStatus::firstRowTime_ms() const {
    if (!hasRowTime_.load()) return std::nullopt;
    return static_cast<double>(firstRowTime_ns_.load()) / 1e6;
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

std::vector<VLReplayStatus::PassedOverLine> VLReplayStatus::passedOverLines() const {
    VelnoraCpp::MutexLock lock(mutex_);
    return passedOverLines_;
}

std::optional<TextEncoding> VLReplayStatus::encodingRead() const {
    VelnoraCpp::MutexLock lock(mutex_);
    return encoding_;
}

VLReplayStatus::TimeOrder VLReplayStatus::timeOrder() const {
    VelnoraCpp::MutexLock lock(mutex_);
    return timeOrder_;
}

void VLReplayStatus::countPassedOver(size_t line, std::string reason) {
    passedOver_.fetch_add(1);
    VelnoraCpp::MutexLock lock(mutex_);
    // Lines are passed over at loading and at delivery, so not always in file order: the ones kept are
    // those of the lowest line numbers.
    const auto later = std::upper_bound(passedOverLines_.begin(), passedOverLines_.end(), line,
                                        [](size_t l, const PassedOverLine& kept) { return l < kept.line; });
    if (later == passedOverLines_.end() && passedOverLines_.size() >= kKeptPassedOverLines) return;
    passedOverLines_.insert(later, {line, std::move(reason)});
    if (passedOverLines_.size() > kKeptPassedOverLines) passedOverLines_.pop_back();
}

void VLReplayStatus::noteEncoding(TextEncoding encoding) {
    VelnoraCpp::MutexLock lock(mutex_);
    encoding_ = encoding;
}

bool VLReplayStatus::noteRowTime(int64_t recording_ns, size_t line) {
    std::string reason;
    {
        VelnoraCpp::MutexLock lock(mutex_);
        // Only the loading thread writes; the last row time stays atomic so that its readers take no lock.
        // Times reach +-2^62, so differences saturate rather than overflow.
        // The stores are releases, not full fences (a locked exchange each, row after row): a reader that
        // sees hasRowTime_ set also sees the times stored before it.
        const bool first = !hasRowTime_.load(std::memory_order_relaxed);
        const int64_t ahead_ns = first ? 0
                                       : VLReplayResource::addSaturated(
                                             recording_ns, -lastRowTime_ns_.load(std::memory_order_relaxed));
        if (ahead_ns >= 0 && ahead_ns <= kMaxForwardJump_ns) {
            if (first) firstRowTime_ns_.store(recording_ns, std::memory_order_relaxed);
            lastRowTime_ns_.store(recording_ns, std::memory_order_release);
            latestLine_ = line;
            if (first) hasRowTime_.store(true, std::memory_order_release);
            return true;
        }
        if (ahead_ns < 0) {
            if (timeOrder_.rowsBehind++ == 0) {
                timeOrder_.firstBehindLine = line;
                timeOrder_.aheadLine = latestLine_;
                timeOrder_.behind_ms = -static_cast<double>(ahead_ns) / 1e6;
            }
            return true;
        }
        char text[160];
        std::snprintf(text, sizeof text,
                      "stamped %.3f s after line %zu, more than the %lld s a row may jump ahead",
                      static_cast<double>(ahead_ns) / 1e9, latestLine_,
                      static_cast<long long>(kMaxForwardJump_ns / 1000000000));
        reason = text;
    }
    countPassedOver(line, std::move(reason));
    return false;
}

}  // namespace Velnora

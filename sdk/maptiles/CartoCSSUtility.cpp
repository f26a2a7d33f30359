#include "sdk/maptiles/CartoCSSUtility.h"

#include <atomic>
#include <latch>
#include <memory>
#include <utility>

#include "platform/DispatchQueue.h"
#include "sdk/maptiles/FilerRepository.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

constexpr char kFunction[] = "downloadCartoCssFiles(filerIds:progress:callback:)";

// One run of downloadCartoCssFiles, shared by its per-file completions and its worker.
struct Run {
    explicit Run(std::ptrdiff_t files) : left(files) {}
    std::atomic<int> finished{0};
    std::atomic<bool> allStored{true};
    std::latch left;
};

std::string printed(const std::vector<std::string>& ids) {
    std::string text = "[";
    for (const std::string& id : ids) text += (text.size() > 1 ? ", \"" : "\"") + id + "\"";
    return text + "]";
}

}  // namespace

CartoCSSUtility& CartoCSSUtility::shared() {
    static CartoCSSUtility* const instance = new CartoCSSUtility(FilerRepository::sharedInstance());
    return *instance;
}

CartoCSSUtility::CartoCSSUtility(FilerRepository& repository) : repository_(repository) {}

void CartoCSSUtility::downloadCartoCssFiles(const std::vector<std::string>& filerIds, Progress progress,
                                            Callback callback) {
    if (!progress) progress = [](float) {};
    if (!callback) callback = [](bool) {};
    if (filerIds.empty()) {
        progress(1.0f);
        callback(false);
        return;
    }
    VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__, "DownloadCartoCss for filerIds - %s",
               printed(filerIds).c_str());
    DispatchQueue::global(DispatchQos::UserInitiated)
        .async([this, filerIds, progress = std::move(progress), callback = std::move(callback)] {
            const auto total = static_cast<int>(filerIds.size());
            auto run = std::make_shared<Run>(total);
            for (const std::string& id : filerIds) {
                VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
                           "DownloadCartoCss - called for - %s", id.c_str());
                repository_.getFile(
                    id, FilerRepository::PRESET_PARENT_DIR_MAP_STYLE,
                    [run, id, total, progress](std::optional<std::string> path, std::optional<std::string>) {
                        if (!path) run->allStored.store(false);
                        VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
                                   "DownloadCartoCss - completed for - %s", id.c_str());
                        const int count = run->finished.fetch_add(1) + 1;
                        const float value = static_cast<float>(count) / static_cast<float>(total);
                        VLPrint::p(
                            VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
                            "DownloadCartoCss - filesDownloadedCount: %d - filerIds: %d - progressVal: %g",
                            count, total, static_cast<double>(value));
                        progress(value);
                        run->left.count_down();
                    });
            }
            run->left.wait();
            VLPrint::p(VLPrint::Level::debug, __FILE__, kFunction, __LINE__,
                       "DownloadCartoCss - All Tasks are completed");
            callback(run->allStored.load());
        });
}

}  // namespace Velnora

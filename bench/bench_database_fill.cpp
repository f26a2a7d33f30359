// The database adapter's fill of the engine's byte map from the SDK's stored building files: 20 files of
// 1.6 MB (32 MB in all), as a map-data load asks for them. One copy of the bytes is inherent (the engine
// keeps its own); RefMemcpy is that one copy of the same 32 MB, so the ratio shows any cost beyond it.
// The counter bytes_per_second gives the throughput of each.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bridge/callback/VLVelnoraDatabase.h"
#include "bridge/data/VLObjectDataMap.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiMapData.h"

namespace {

using namespace Velnora;

constexpr int kFiles = 20;
constexpr size_t kFileBytes = size_t{32} * 1024 * 1024 / kFiles;

// The SDK's store as far as the adapter reads it: one building's files.
class StoredBuilding final : public BridgeVelnoraCoreSyncApiMapData {
  public:
    StoredBuilding() {
        auto files = std::make_shared<VLObjectDataMap::DataMap>();
        for (int i = 0; i < kFiles; ++i) {
            (*files)[100 * (i + 1)] =
                std::make_shared<const std::vector<uint8_t>>(kFileBytes, static_cast<uint8_t>(i));
        }
        map_ = VLObjectDataMap::initWithDataMap(std::move(files));
    }
    std::optional<std::vector<std::string>> jsonDataForPropertyInfos() override { return std::nullopt; }
    std::optional<std::string> jsonDataForPropertyInfo(int64_t) override { return std::nullopt; }
    std::shared_ptr<VLObjectDataMap> objectDataMapForPropertyData(int64_t) override { return nullptr; }
    std::shared_ptr<VLObjectDataMap> objectDataMapForBuildingData(int64_t) override { return map_; }
    int64_t propertyVersion(int64_t) override { return -1; }
    int64_t buildingVersion(int64_t) override { return 3; }
    bool isPropertyDownloaded(int64_t) override { return true; }
    bool downloadPropertyInfoSync() override { return false; }
    void downloadPropertyData(int64_t, std::function<void(double)>,
                              std::function<void()> completed) override {
        completed();
    }

  private:
    std::shared_ptr<VLObjectDataMap> map_;
};

void DatabaseFill32MB_Ours(benchmark::State& state) {
    BridgeVelnoraCoreSyncApiMapData::install(std::make_shared<StoredBuilding>());
    VLVelnoraDatabase database;
    for (auto _ : state) {
        VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> out;
        benchmark::DoNotOptimize(database.getBuildingData(7, VelnoraCpp::BuildingDataType{}, &out));
        benchmark::DoNotOptimize(out.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles *
                            static_cast<int64_t>(kFileBytes));
    BridgeVelnoraCoreSyncApiMapData::install(nullptr);
}
BENCHMARK(DatabaseFill32MB_Ours)->Unit(benchmark::kMillisecond);

void DatabaseFill32MB_RefMemcpy(benchmark::State& state) {
    const std::vector<uint8_t> from(kFileBytes * kFiles, 1);
    for (auto _ : state) {
        std::vector<uint8_t> to(from.size());
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(from.size()));
}
BENCHMARK(DatabaseFill32MB_RefMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace

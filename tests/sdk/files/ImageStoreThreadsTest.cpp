// The image store and its file item store used from several threads at once: every change whole, no
// owner lost or repeated, each image downloaded once however many fetches name it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "platform/PlatformSandbox.h"
#include "sdk/files/VLFileManager.h"
#include "sdk/files/VLImageFileManager.h"
#include "sdk/files/VLImageIndexItem.h"
#include "tests/platform/ImageBytes.h"
#include "tests/sdk/files/ImageServerFixture.h"
#include "tests/sdk/network/LoopbackServer.h"
#include "tests/sdk/utility/SdkSettingsFixture.h"

namespace Velnora {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Drives the image store and the file-backed item store from six threads at once and judges them
// by what ends up on disk and at the server. The first test starts fetches through
// VLImageFileManager, waits for the callers and then for the result callbacks, and after that
// reads images.json and the list of requests. The second works on IndexStore, whose file name lets
// a second instance read back what the first one saved. In both, each thread has ids of its own,
// so the expected totals can be worked out exactly.
class IndexStore : public VLFileManager<VLImageIndexItem> {
  public:
    std::string filename() const override { return "threads.json"; }
};

class ImageStoreThreadsTest : public test::ImageServerFixture {};

TEST_F(ImageStoreThreadsTest, FetchesFromManyThreadsRecordEveryOwnerOnceAndDownloadEachImageOnce) {
    const VLImageFileManager store;
    store.setup();
    constexpr int kThreads = 6;
    std::vector<std::future<bool>> results(kThreads);
    // Both vectors have their full size before a thread starts and are not resized, so thread t
    // can use slot t without a lock.
    std::vector<std::promise<bool>> done(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        results[t] = done[t].get_future();
        threads.emplace_back([&, t] {
            // Every thread names the shared logo and one image of its own, for a property of its own.
            store.fetchImagesFromServerAsync({{"logo", "logo"}, {"own-" + std::to_string(t), "own"}}, 100 + t,
                                             VLDataType::property,
                                             [&done, t](bool result) { done[t].set_value(result); });
            // Look-ups run on the callers' threads while the jobs run.
            for (int i = 0; i < 20; ++i) {
                store.getImage("logo");
                store.getImageWithSize("logo", 2, 2);
            }
        });
    }
    // The join ends the callers, not the fetches they started. The result callbacks still refer to
    // `done`, so the futures are waited for before it goes out of scope.
    for (std::thread& thread : threads) thread.join();
    for (std::future<bool>& result : results) EXPECT_TRUE(result.get());
    EXPECT_EQ(notifications_->posted(BridgeVLCoreNotificationManager::kImageFetched, kThreads), kThreads);

    std::ifstream in(fs::path(PlatformSandbox::documentsDirectory()) / "images.json");
    const json index = json::parse(in, nullptr, false);
    ASSERT_TRUE(index.is_object());
    // Seven entries: the shared logo and six own images.
    EXPECT_EQ(index.size(), static_cast<size_t>(kThreads + 1));
    std::set<int64_t> logoOwners;
    for (const json& owner : index["logo"]["owners"]) logoOwners.insert(owner["propertyId"].get<int64_t>());
    // Array and set must both count 6: a repeated owner would make the array longer than the set,
    // a lost one would shorten both.
    EXPECT_EQ(index["logo"]["owners"].size(), static_cast<size_t>(kThreads));
    EXPECT_EQ(logoOwners.size(), static_cast<size_t>(kThreads));
    const std::vector<std::string> asked = requested();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "logo"), 1);
    EXPECT_EQ(asked.size(), static_cast<size_t>(kThreads + 1));
    EXPECT_NE(store.getImageWithSize("logo", 2, 2), nullptr);
}

TEST_F(ImageStoreThreadsTest, TheItemStoreKeepsEveryChangeWholeUnderConcurrentUse) {
    IndexStore store;
    constexpr int kThreads = 6;
    constexpr int kItems = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&store, t] {
            for (int i = 0; i < kItems; ++i) {
                // An id such as "3-17" belongs to one thread, so that thread can expect its item
                // to be present or gone whatever the others do.
                const std::string id = std::to_string(t) + "-" + std::to_string(i);
                VLImageIndexItem item(id, id);
                // The owner repeats both halves of the id, which lets the end of the test detect
                // items whose parts were mixed up.
                item.addOwnerUnsave(VLImageIndexOwnership(int64_t{t}, int64_t{i}));
                store.insert(item);
                EXPECT_TRUE(store.get(id).has_value());
                if (i % 5 == 0) {
                    store.remove(id);
                    EXPECT_FALSE(store.get(id).has_value());
                } else {
                    EXPECT_FALSE(store.getAll().empty());
                }
                if (i % 10 == 0) store.save();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    store.save();
    IndexStore reread;
    reread.setup();
    const std::vector<VLImageIndexItem> items = reread.getAll();
    // Each thread removes i = 0, 5, ... 45, ten of its 50 items, so 6 * (50 - 10) = 240 remain.
    EXPECT_EQ(items.size(), static_cast<size_t>(kThreads * (kItems - kItems / 5)));
    for (const VLImageIndexItem& item : items) {
        ASSERT_EQ(item.owners().size(), 1u) << item.getId();
        EXPECT_EQ(item.getId(), std::to_string(item.owners()[0].propertyId()) + "-" +
                                    std::to_string(item.owners()[0].buildingId()));
    }
}

}  // namespace
}  // namespace Velnora

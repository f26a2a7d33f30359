// The SDK's side of what the bridge's map-data calls post and ask for: core notifications delivered on
// the main queue under their full names, and the image removals and fetches handed to the image handlers.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DispatchQueue.h"
#include "platform/NotificationCenter.h"
#include "sdk/api/BridgeVelnoraCoreSyncApi.h"
#include "sdk/api/VLCoreNotificationManager.h"
#include "tests/support/CallRecording.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::CallLog;
using Lines = std::vector<std::string>;

// Drives the installed bridge objects and records in log_ what reaches the other side. SetUp
// installs the bridge and the notification manager for each test, and TearDown takes them away
// again. One test posts type numbers and reads the observers' lines; the other passes url maps and
// reads what the image handlers received. Both compare the whole log in order, so an extra line
// fails just as a missing one does.
class CoreNotificationsAndImagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        BridgeVelnoraCoreSyncApi::resetForTesting();
        BridgeVelnoraCoreSyncApi::install();
        VLCoreNotificationManager::install();
    }
    void TearDown() override {
        // The observers write to log_ through this, so pending deliveries have to finish while the
        // fixture is alive. The queue is reset last because this step still uses it.
        DispatchQueue::main().waitIdle();
        NotificationCenter::defaultCenter().reset();
        BridgeVLCoreNotificationManager::install(nullptr);
        BridgeVelnoraCoreSyncApi::resetForTesting();
        DispatchQueue::resetForTesting();
    }

    CallLog log_;
};

TEST_F(CoreNotificationsAndImagesTest, BridgeTypesArriveLaterOnTheMainQueueUnderTheirFullNames) {
    struct Case {
        int64_t type;
        std::string name;
    };
    for (const Case& c :
         {Case{14, "com.velnora.core.image.fetched"}, Case{16, "com.velnora.core.building.data.deserialized"},
          Case{17, "com.velnora.core.property.data.deserialized"}}) {
        // The name is copied into the lambda because the list of cases is gone by the time a
        // notification is delivered.
        NotificationCenter::defaultCenter().addObserver(this, c.name, [this, name = c.name] {
            log_.add(name + (DispatchQueue::isMainThread() ? " on main" : " elsewhere"));
        });
    }
    const auto notifications = BridgeVLCoreNotificationManager::installed();
    ASSERT_EQ(notifications, VLCoreNotificationManager::main());

    // Posted from the main queue itself: nothing is delivered before the post returns.
    size_t seenDuringPost = 99;
    // The starting value 99 makes the later check for 0 fail if this block did not run. The block
    // occupies the main queue, so a delivery queued by the post can only follow once it has ended,
    // while a direct one would already be counted.
    DispatchQueue::main().sync([&] {
        notifications->postNotification(16);
        seenDuringPost = log_.lines().size();
    });
    // Posted after sync() has returned, so 16 is ahead of 14 and 17. The expected log follows this
    // posting order, not the order in which the observers were added.
    notifications->postNotification(14);
    notifications->postNotification(17);
    notifications->postNotification(13);  // not a type: no name, nothing delivered
    DispatchQueue::main().waitIdle();

    EXPECT_EQ(seenDuringPost, 0u);
    EXPECT_EQ(log_.lines(), (Lines{"com.velnora.core.building.data.deserialized on main",
                                   "com.velnora.core.image.fetched on main",
                                   "com.velnora.core.property.data.deserialized on main"}));
}

TEST_F(CoreNotificationsAndImagesTest, RemovalsHandOnOnlyPlainImageNamesAndFetchesPassThrough) {
    const auto images = BridgeVelnoraCoreSyncApiImages::installed();
    ASSERT_EQ(images, BridgeVelnoraCoreSyncApi::shared());
    // Removal comes first and fetch second. Both capture this, so they must not be called once the
    // fixture is gone.
    BridgeVelnoraCoreSyncApi::shared()->setImageHandlers(
        {[this](const BridgeVelnoraCoreSyncApiImages::UrlMap& urlMap) {
             for (const auto& [key, value] : urlMap) log_.add("remove " + key + "=" + value);
         },
         [this](const BridgeVelnoraCoreSyncApiImages::UrlMap& urlMap, int64_t dataId, int64_t dataType) {
             for (const auto& [key, value] : urlMap)
                 log_.add("fetch " + key + "=" + value + " " + std::to_string(dataId) + " " +
                          std::to_string(dataType));
         }});
    // Key and value both have to be plain. "a" is dropped for its value ".hidden" and "b/c" for
    // its key, although the other half of each pair is fine; only "logo-5" gets through.
    images->removeImages({{"logo-5", "logo-5"}, {"../logo", "../logo"}, {"a", ".hidden"}, {"b/c", "d"}});
    // A map with no plain name removes nothing at all.
    images->removeImages({{"../../Documents", "../../Documents"}});
    // The ids 5 and 1 arrive as dataId and dataType. The log is read next without waiting, so the
    // handler has to be called before this returns.
    images->fetchPropertyInfoImagesFromServerAsync({{"logo-5", "logo-5"}}, 5, 1);

    EXPECT_EQ(log_.lines(), (Lines{"remove logo-5=logo-5", "fetch logo-5=logo-5 5 1"}));
}

}  // namespace
}  // namespace Velnora

// Core notifications: full names and user-information keys, delivery on the main queue after the post
// has returned, and registration and removal of observers.
#include "sdk/api/VLCoreNotificationManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DispatchQueue.h"
#include "platform/NotificationCenter.h"
#include "tests/support/CallRecording.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::CallLog;
using Lines = std::vector<std::string>;
using Type = VLCoreNotificationType;
using Key = VLCoreNotificationManager::objKey;

// The observers in these tests are bare addresses: a_ and b_ are ints whose values play no part,
// and &a_ and &b_ stand for two different observers. The callbacks capture the fixture and write
// to log_ or received_, so no delivery may outlive a test.
class VLCoreNotificationManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { VLCoreNotificationManager::install(); }
    void TearDown() override {
        // Drains the queue before anything is dropped, because a delivery still waiting would run
        // a callback that writes into this fixture after it is gone.
        DispatchQueue::main().waitIdle();
        NotificationCenter::defaultCenter().reset();
        // Takes out the manager that SetUp installed, so the next test works with the one from its
        // own SetUp.
        BridgeVLCoreNotificationManager::install(nullptr);
        DispatchQueue::resetForTesting();
    }

    // Logs the name of every delivery of `type` to observer `observer`, and whether it ran on main.
    void observe(Type type, const void* observer, const std::string& label) {
        // The label is captured by value since the callback runs after this call has returned,
        // when the caller's string may no longer exist.
        VLCoreNotificationManager::main()->addObserver(type, observer, [this, label](const Notification& n) {
            // The suffix lets the plain expected lines check the thread too: a delivery on another
            // thread would log "b com.velnora.core.bluetooth off main" and fail the comparison.
            log_.add(label + " " + n.name + (DispatchQueue::isMainThread() ? "" : " off main"));
        });
    }

    CallLog log_;
    // Holds whole notifications, so a test can look into their maps once the queue is idle.
    std::vector<Notification> received_;
    int a_ = 0;
    int b_ = 0;
};

TEST_F(VLCoreNotificationManagerTest, EveryListedValueHasItsNameAndNoOtherValueIsAType) {
    struct Case {
        int64_t value;
        const char* ending;  // null: not a type
    };
    // Covers 0 to 24 with the gap at 13, and the neighbours -1 and 25 on either side. These
    // numbers are what callers of the raw-value functions pass, so renumbering an enumerator
    // breaks this table.
    const Case cases[] = {
        {0, "initialized"},
        {1, "building"},
        {2, "nearBuilding"},
        {3, "entity"},
        {4, "location"},
        {5, "routing"},
        {6, "sign"},
        {7, "activity"},
        {8, "banner"},
        {9, "nearbyEntities"},
        {10, "selectNearbyEntityRequest"},
        {11, "zoneChange"},
        {12, "bluetooth"},
        {13, nullptr},
        {14, "image.fetched"},
        {15, "data.download"},
        {16, "building.data.deserialized"},
        {17, "property.data.deserialized"},
        {18, "marketing.event"},
        {19, "shareLocation"},
        {20, "analytics"},
        {21, "property.category.updated("},
        {22, "categories.global.updated"},
        {23, "property.updated"},
        {24, "dataCapture.updated"},
        {25, nullptr},
        {-1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto type = VLCoreNotificationManager::typeFromRawValue(c.value);
        const auto name = VLCoreNotificationManager::getRaw(c.value);
        // Both lookups must agree that a value is no type: getRaw may not build a name for 13 out
        // of the prefix alone.
        if (!c.ending) {
            EXPECT_FALSE(type);
            EXPECT_FALSE(name);
            continue;
        }
        // Stops here when there is no type, since the next line dereferences the optional.
        ASSERT_TRUE(type);
        EXPECT_EQ(static_cast<int64_t>(*type), c.value);
        // The full name is the prefix plus the ending, so 15 gives
        // "com.velnora.core.data.download".
        EXPECT_EQ(name, std::string("com.velnora.core.") + c.ending);
    }
    // The prefix carries its final dot, which is why the endings in the table have none.
    EXPECT_EQ(VLCoreNotificationManager::main()->coreBundleId(), "com.velnora.core.");
}

TEST_F(VLCoreNotificationManagerTest, KeyTextsConvertBothWaysAndNoOtherTextIsAKey) {
    const std::pair<Key, const char*> keys[] = {
        {Key::buildingId, "com.velnora.core.building.id"},
        {Key::propertyId, "com.velnora.core.property.id"},
        {Key::dataId, "com.velnora.core.data.id"},
        {Key::requestType, "com.velnora.core.request.type"},
        {Key::progress, "com.velnora.core.progress"},
        {Key::timestamp, "com.velnora.core.timestamp"},
        {Key::prevZone, "com.velnora.core.zoneChange.previous"},
        {Key::newZone, "com.velnora.core.zoneChange.new"},
        {Key::nearbyEntityList, "com.velnora.core.nearbyEntity.list"},
    };
    // Each pair is checked in both directions, so two keys sharing one text would fail on the way
    // back.
    for (const auto& [key, text] : keys) {
        SCOPED_TRACE(text);
        EXPECT_EQ(VLCoreNotificationManager::objKeyText(key), text);
        EXPECT_EQ(VLCoreNotificationManager::objKeyFromText(text), key);
    }
    // The lookup is exact: the name without the prefix, the prefix alone and a valid text with one
    // trailing space are all refused.
    for (const char* other : {"", "propertyId", "com.velnora.core.", "com.velnora.core.progress "}) {
        EXPECT_FALSE(VLCoreNotificationManager::objKeyFromText(other)) << other;
    }
}

TEST_F(VLCoreNotificationManagerTest, PostedMapsArriveOnTheMainQueueAfterThePostInPostOrder) {
    // One observer address registers under three names, and each registration has to survive the
    // others.
    for (const Type type : {Type::propertyCategoryUpdated, Type::dataDownload, Type::imageFetched}) {
        VLCoreNotificationManager::main()->addObserver(type, &a_, [this](const Notification& n) {
            // A delivery off the main thread is left out, so it shows up below as a missing entry
            // in received_.
            if (DispatchQueue::isMainThread()) received_.push_back(n);
        });
    }
    // Through the bridge's seam, posted on the main queue itself: nothing arrives before the post returns.
    size_t seenDuringPost = 99;
    // While this block occupies the main queue, a queued delivery has to wait behind it. The start
    // value 99 makes the later check for 0 fail if the block did not run.
    DispatchQueue::main().sync([&] {
        BridgeVLCoreNotificationManager::postToInstalled(
            Type::propertyCategoryUpdated, NotificationUserInfo{{std::string("propertyId"), int64_t{8}}});
        seenDuringPost = received_.size();
    });
    // A download progress mixes the data id's text key with the enumerator keys.
    BridgeVLCoreNotificationManager::installed()->postNotificationWithInfo(
        15,
        NotificationUserInfo{{std::string(VLCoreNotificationManager::objKeyText(Key::dataId)), int64_t{42}},
                             {notificationKey(Key::requestType), int64_t{1}},
                             {notificationKey(Key::progress), int64_t{60}}});
    BridgeVLCoreNotificationManager::postToInstalled(Type::imageFetched);
    // Raw value 13 is no type, so this post adds nothing to the three deliveries expected below.
    BridgeVLCoreNotificationManager::installed()->postNotificationWithInfo(13, NotificationUserInfo{});
    DispatchQueue::main().waitIdle();

    EXPECT_EQ(seenDuringPost, 0u);
    ASSERT_EQ(received_.size(), 3u);
    const Notification& category = received_[0];
    EXPECT_EQ(category.name, "com.velnora.core.property.category.updated(");
    ASSERT_TRUE(category.userInfo);
    // The map holds just the entry that was posted; nothing is added on the way.
    EXPECT_EQ(category.userInfo->size(), 1u);
    ASSERT_TRUE(category.value<int64_t>(std::string("propertyId")));
    EXPECT_EQ(*category.value<int64_t>(std::string("propertyId")), 8);

    const Notification& progress = received_[1];
    EXPECT_EQ(progress.name, "com.velnora.core.data.download");
    ASSERT_TRUE(progress.value<int64_t>(std::string("com.velnora.core.data.id")));
    EXPECT_EQ(*progress.value<int64_t>(std::string("com.velnora.core.data.id")), 42);
    ASSERT_TRUE(progress.value<int64_t>(notificationKey(Key::progress)));
    EXPECT_EQ(*progress.value<int64_t>(notificationKey(Key::progress)), 60);
    EXPECT_EQ(*progress.value<int64_t>(notificationKey(Key::requestType)), 1);
    // The enumerator is not its text, nor the text its enumerator.
    EXPECT_FALSE(progress.value<int64_t>(std::string("com.velnora.core.progress")));
    // The data id was stored under its text and the progress under its enumerator, so each is
    // found only in the form it was posted with. A reader has to use the same form as the sender.
    EXPECT_FALSE(progress.value<int64_t>(notificationKey(Key::dataId)));

    EXPECT_EQ(received_[2].name, "com.velnora.core.image.fetched");
    // A post without a map arrives with no map at all, which a receiver must check before reading
    // values.
    EXPECT_FALSE(received_[2].userInfo);
}

TEST_F(VLCoreNotificationManagerTest, AddObserverAndPostDeliversOnceAfterTheCallToEveryObserverOfTheName) {
    const auto manager = VLCoreNotificationManager::main();
    // Registered before the other observer, hence its line comes first in the expected log.
    observe(Type::bluetooth, &b_, "b");
    size_t seenDuringCall = 99;
    DispatchQueue::main().sync([&] {
        // Registration comes before the post, so the new observer hears the notification that its
        // own call sends, and b hears it as well.
        manager->addObserverAndPost(Type::bluetooth, &a_, [this](const Notification& n) {
            log_.add("a " + n.name + (DispatchQueue::isMainThread() ? "" : " off main"));
        });
        // Still 0 although the post has been made, because the deliveries wait for the running
        // block to end.
        seenDuringCall = log_.lines().size();
    });
    DispatchQueue::main().waitIdle();
    EXPECT_EQ(seenDuringCall, 0u);
    EXPECT_EQ(log_.lines(), (Lines{"b com.velnora.core.bluetooth", "a com.velnora.core.bluetooth"}));
}

TEST_F(VLCoreNotificationManagerTest, RemovalsDropOneNameOrEveryNameOfTheObserverOnly) {
    const auto manager = VLCoreNotificationManager::main();
    observe(Type::zoneChange, &a_, "a");
    observe(Type::activity, &a_, "a");
    observe(Type::activity, &b_, "b");
    // This registration bypasses the manager and goes straight to the center under the same
    // address, to see whether removeAllObservers reaches names that are not core notifications.
    NotificationCenter::defaultCenter().addObserver(&a_, UIApplicationDidEnterBackgroundNotification,
                                                    [this] { log_.add("a background"); });

    // Drops only the pair of this name and &a_: the zoneChange post below logs nothing, while a
    // still hears activity.
    manager->removeObserver(Type::zoneChange, &a_);
    manager->postNotification(Type::zoneChange);
    manager->postNotification(Type::activity);
    DispatchQueue::main().waitIdle();
    EXPECT_EQ(log_.lines(), (Lines{"a com.velnora.core.activity", "b com.velnora.core.activity"}));

    manager->removeAllObservers(&a_);
    manager->postNotification(Type::activity);
    manager->postNotification(Type::zoneChange);
    DispatchQueue::main().waitIdle();
    NotificationCenter::defaultCenter().post(UIApplicationDidEnterBackgroundNotification);
    // The log is cumulative: the first two lines are from the round before, and the second round
    // adds only b's. No "a background" line appears, so the registration made directly at the
    // center went too.
    EXPECT_EQ(log_.lines(), (Lines{"a com.velnora.core.activity", "b com.velnora.core.activity",
                                   "b com.velnora.core.activity"}));
}

}  // namespace
}  // namespace Velnora

#include "engine/database/NetworkManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/SdkErrorType.h"
#include "engine/core/SdkUpdateType.h"
#include "engine/database/DatabaseManager.h"
#include "engine/database/PropertyDownloadResult.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/swig-bridge/OnPropertyListDownloadListener.h"
#include "engine/utils/data-structures/HashMap.h"
#include "tests/support/FakeMapHost.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using namespace std::chrono_literals;
using TestSupport::FakeMapHost;
using TestSupport::VenueBuilder;
using Download = FakeMapHost::Download;

// Generous bound for anything the engine's threads do, so loaded sanitizer runs never time out.
constexpr auto kPatience = 20s;
// A retry period that keeps retry tests short.
constexpr int32_t kShortPeriod_ms = 5;

const std::string kStatus = "status(19)";
const std::string kSuccess = "success()";
const std::string kNetworkError = "failure(20)";
const std::string kMissingCallback = "failure(11)";

// Records what the network manager reports, in order; waited on by the test thread.
class RecordingListener : public OnPropertyListDownloadListener {
  public:
    void onPropertyListDownloadSuccess() override { record(kSuccess); }
    void onPropertyListDownloadStatusUpdate(SdkUpdateType update) override {
        record("status(" + std::to_string(update) + ")");
    }
    void onPropertyListDownloadFailure(SdkErrorType error) override {
        record("failure(" + std::to_string(error) + ")");
    }

    std::vector<std::string> events() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    // Waits until `event` has been reported `count` times; true when it has.
    bool waitFor(const std::string& event, int count = 1) const {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kPatience,
                                 [&] { return std::count(events_.begin(), events_.end(), event) >= count; });
    }

  private:
    void record(const std::string& event) {
        // Notified under the lock, so a test that saw the event may destroy the listener at once.
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(event);
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> events_;
};

std::string descriptionOf(int propertyId, const std::string& name) {
    VenueBuilder venue(propertyId);
    venue.name(name);
    return venue.descriptionJson();
}

class NetworkManagerTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        database_.setDatabaseCallback(&host_);
        host_.setServerPropertyList({descriptionOf(1, "One")});
    }

    // A network manager over the fake host whose list install reads the store as the map-data manager
    // does, and counts as installed when the store holds a description that reads.
    std::unique_ptr<NetworkManager> makeManager(int32_t period_ms = kShortPeriod_ms) {
        auto manager = std::make_unique<NetworkManager>(period_ms, [this] {
            const auto infos = database_.getPropertyInfos();
            return infos != nullptr && !infos->empty();
        });
        manager->setNetworkCallback(&host_);
        return manager;
    }

    // Lets the timer run for many periods; an attempt made meanwhile would show in the host's log.
    static void letManyPeriodsPass() {
        std::this_thread::sleep_for(40 * std::chrono::milliseconds(kShortPeriod_ms));
    }

    FakeMapHost host_;
    DatabaseManager database_;
};

TEST_F(NetworkManagerTest, SyncListDownloadReportsTheOutcome) {
    struct Case {
        const char* name;
        bool withCallback;
        int failedDownloads;
        std::vector<std::string> serverList;
        SdkErrorType expected;
        std::vector<std::string> expectedLog;
    };
    const Case cases[] = {
        {"download and install",
         true,
         0,
         {descriptionOf(1, "One")},
         SDK_NO_ERROR,
         {"downloadList()", "readList()"}},
        {"download fails", true, 1, {descriptionOf(1, "One")}, SDK_NETWORK_ERROR, {"downloadList()"}},
        {"downloaded list holds no description that reads",
         true,
         0,
         {"{}"},
         SDK_NETWORK_ERROR,
         {"downloadList()", "readList()"}},
        {"no callback", false, 0, {descriptionOf(1, "One")}, SDK_MISSING_CALLBACK, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.clearStore();
        host_.clearLog();
        host_.setServerPropertyList(c.serverList);
        host_.failNext(Download::LIST, c.failedDownloads);
        auto manager = makeManager();
        if (!c.withCallback) manager->setNetworkCallback(nullptr);
        EXPECT_EQ(manager->downloadPropertyListSync().error, c.expected);
        EXPECT_EQ(host_.callLog(), c.expectedLog);
    }
}

TEST_F(NetworkManagerTest, AfterOneSuccessTheListIsNotDownloadedAgainButAFailureIsRetried) {
    auto manager = makeManager();
    host_.failNext(Download::LIST, 1);
    EXPECT_EQ(manager->downloadPropertyListSync().error, SDK_NETWORK_ERROR);
    EXPECT_TRUE(manager->downloadPropertyListSync().success());
    EXPECT_TRUE(manager->downloadPropertyListSync().success());
    EXPECT_TRUE(manager->downloadPropertyListSync().success());
    EXPECT_EQ(host_.countCalls("downloadList()"), 2);
}

// The path the map-data manager takes for the property list: the download first, the store alone only
// when the download fails.
TEST_F(NetworkManagerTest, PropertyListComesFromTheServerThenFromTheStore) {
    struct Case {
        const char* name;
        bool downloadFails;
        std::vector<std::string> storedBefore;
        const char* expectedName;  // null: no list
    };
    const Case cases[] = {
        {"downloaded", false, {descriptionOf(1, "Old")}, "One"},
        {"store fallback", true, {descriptionOf(1, "Old")}, "Old"},
        {"both failing", true, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.clearStore();
        host_.setStorePropertyList(c.storedBefore);
        host_.setAlwaysFail(Download::LIST, c.downloadFails);
        auto manager = makeManager();
        std::shared_ptr<HashMap<int32_t, PropertyInfo>> list;
        if (manager->downloadPropertyListSync().success()) list = database_.getPropertyInfos();
        if (list == nullptr) list = database_.getPropertyInfos();
        if (c.expectedName == nullptr) {
            EXPECT_EQ(list, nullptr);
            continue;
        }
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->get(1), nullptr);
        EXPECT_EQ(list->get(1)->getName(), c.expectedName);
    }
}

TEST_F(NetworkManagerTest, AsyncListRetriesUntilSuccessThenStops) {
    host_.failNext(Download::LIST, 2);
    RecordingListener listener;  // outlives the manager, whose timer thread calls it
    auto manager = makeManager();
    manager->downloadPropertyListAsync(&listener);
    ASSERT_TRUE(listener.waitFor(kSuccess));
    letManyPeriodsPass();
    EXPECT_EQ(listener.events(),
              (std::vector<std::string>{kStatus, kNetworkError, kStatus, kNetworkError, kStatus, kSuccess}));
    EXPECT_EQ(host_.countCalls("downloadList()"), 3);
}

TEST_F(NetworkManagerTest, AsyncRequestAfterASuccessfulDownloadReportsSuccess) {
    RecordingListener listener;  // outlives the manager, whose timer thread calls it
    auto manager = makeManager();
    ASSERT_TRUE(manager->downloadPropertyListSync().success());
    manager->downloadPropertyListAsync(&listener);
    ASSERT_TRUE(listener.waitFor(kSuccess));
    letManyPeriodsPass();
    EXPECT_EQ(listener.events(), std::vector<std::string>{kSuccess});
    EXPECT_EQ(host_.countCalls("downloadList()"), 1);
}

TEST_F(NetworkManagerTest, AsyncWithoutCallbackFailsOnceAndARegistrationStartsAgain) {
    RecordingListener listener;  // outlives the manager, whose timer thread calls it
    auto manager = makeManager();
    manager->setNetworkCallback(nullptr);
    manager->downloadPropertyListAsync(&listener);
    ASSERT_TRUE(listener.waitFor(kMissingCallback));
    letManyPeriodsPass();
    EXPECT_EQ(listener.events(), (std::vector<std::string>{kStatus, kMissingCallback}));

    manager->setNetworkCallback(&host_);
    manager->downloadPropertyListAsync(&listener);
    ASSERT_TRUE(listener.waitFor(kSuccess));
    EXPECT_EQ(listener.events(), (std::vector<std::string>{kStatus, kMissingCallback, kStatus, kSuccess}));
}

// The owner stops the downloads before it releases the listeners; a listener that asks for a download
// after that (one whose own start-up is still under way) must not be called, and no timer may start.
TEST_F(NetworkManagerTest, AnAsyncRequestAfterStopIsRefused) {
    auto manager = makeManager();
    manager->stop();
    {
        RecordingListener listener;
        manager->downloadPropertyListAsync(&listener);
        letManyPeriodsPass();
        EXPECT_TRUE(listener.events().empty());
    }
    EXPECT_EQ(host_.countCalls("downloadList()"), 0);
}

TEST_F(NetworkManagerTest, ListenersRegisteredDuringAnAttemptAreNotifiedOnce) {
    RecordingListener first;  // both outlive the manager, whose timer thread calls them
    RecordingListener second;
    auto manager = makeManager();
    host_.blockDownloads();
    manager->downloadPropertyListAsync(&first);
    ASSERT_TRUE(host_.waitForCalls("downloadList()", 1, kPatience));
    // The attempt is waiting for the host: the same listener again and a new one join it.
    manager->downloadPropertyListAsync(&first);
    manager->downloadPropertyListAsync(&second);
    host_.releaseDownloads();
    ASSERT_TRUE(first.waitFor(kSuccess));
    ASSERT_TRUE(second.waitFor(kSuccess));
    letManyPeriodsPass();
    EXPECT_EQ(first.events(), (std::vector<std::string>{kStatus, kSuccess}));
    EXPECT_EQ(second.events(), std::vector<std::string>{kSuccess});
    EXPECT_EQ(host_.countCalls("downloadList()"), 1);
}

// A list task that never runs (its queue emptied by the manager's destruction, or refused by the stopped
// queue) must not read as a download: the waiting attempt reports a network error, never success.
TEST_F(NetworkManagerTest, DiscardedListTaskIsReportedAsFailure) {
    RecordingListener listener;  // outlives the manager, whose timer thread calls it
    auto manager = makeManager();
    NetworkManager* const network = manager.get();
    host_.blockDownloads();
    PropertyDownloadResult running(SDK_MISSING_CALLBACK);
    std::thread syncCaller([&] { running = network->downloadPropertyListSync(); });
    std::thread destroyer;
    // Whatever the checks below find, the threads end before the test does.
    const auto finish = [&] {
        host_.releaseDownloads();
        if (destroyer.joinable()) destroyer.join();
        syncCaller.join();
    };
    if (!host_.waitForCalls("downloadList()", 1, kPatience)) {
        finish();
        FAIL() << "the first list download never started";
    }

    // This attempt's task queues behind the running one; the destruction then discards it.
    network->downloadPropertyListAsync(&listener);
    const bool attemptStarted = listener.waitFor(kStatus);
    destroyer = std::thread([&] { manager.reset(); });
    const bool heardNetworkError = attemptStarted && listener.waitFor(kNetworkError);
    finish();
    ASSERT_TRUE(heardNetworkError);

    // The attempt whose task was discarded heard a network error. (A later attempt may rightly report
    // success: the task that was already running has put the list in place.)
    const std::vector<std::string> events = listener.events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], kStatus);
    EXPECT_EQ(events[1], kNetworkError);
    // The task that was already running did its download.
    EXPECT_TRUE(running.success());
    EXPECT_EQ(host_.countCalls("downloadList()"), 1);
}

TEST_F(NetworkManagerTest, SingleDownloadsForwardValidIdsOnly) {
    host_.setServerPropertyData(3, {}, 1);
    host_.setServerBuildingData(4, {}, 1);
    auto manager = makeManager();
    struct Case {
        const char* name;
        std::function<bool(NetworkManager&)> call;
        bool expected;
        std::vector<std::string> expectedLog;
    };
    const Case cases[] = {
        {"property 0", [](NetworkManager& m) { return m.downloadPropertyData(0); }, false, {}},
        {"building -5", [](NetworkManager& m) { return m.downloadBuildingData(-5); }, false, {}},
        {"calibration 0", [](NetworkManager& m) { return m.downloadBuildingCalibrationHexs(0); }, false, {}},
        {"served property",
         [](NetworkManager& m) { return m.downloadPropertyData(3); },
         true,
         {"downloadProperty(3)"}},
        {"unknown property",
         [](NetworkManager& m) { return m.downloadPropertyData(9); },
         false,
         {"downloadProperty(9)"}},
        {"served building",
         [](NetworkManager& m) { return m.downloadBuildingData(4); },
         true,
         {"download(4)"}},
        {"calibration",
         [](NetworkManager& m) { return m.downloadBuildingCalibrationHexs(4); },
         true,
         {"downloadCalHexes(4)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_.clearLog();
        EXPECT_EQ(c.call(*manager), c.expected);
        EXPECT_EQ(host_.callLog(), c.expectedLog);
    }

    host_.failNext(Download::CALIBRATION_HEXES, 1);
    EXPECT_FALSE(manager->downloadBuildingCalibrationHexs(4));
    manager->setNetworkCallback(nullptr);
    host_.clearLog();
    EXPECT_FALSE(manager->downloadPropertyData(3));
    EXPECT_FALSE(manager->downloadBuildingData(4));
    EXPECT_FALSE(manager->downloadBuildingCalibrationHexs(4));
    EXPECT_TRUE(host_.callLog().empty());
}

}  // namespace
}  // namespace VelnoraCpp

#include "engine/dev-tools/DeveloperManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/dev-tools/DeveloperParams.h"
#include "engine/dev-tools/visualization/models/DeveloperOptionParams.h"
#include "tests/support/ToastSink.h"

namespace VelnoraCpp {
namespace {

using TestSupport::ToastSink;

class DeveloperManagerTest : public testing::Test {
  protected:
    void SetUp() override { TestSupport::resetDeveloperTools(); }
    void TearDown() override { TestSupport::resetDeveloperTools(); }

    static void enableToasts() {
        DeveloperOptionParams params;
        params.toasts = std::make_shared<DeveloperOptionParams::Toasts>();
        DeveloperParams::set(params);
    }
};

TEST_F(DeveloperManagerTest, GetInstanceReturnsOneManager) {
    DeveloperManager* first = DeveloperManager::getInstance();
    DeveloperManager* other = nullptr;
    std::thread thread([&other] { other = DeveloperManager::getInstance(); });
    thread.join();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, other);
}

TEST_F(DeveloperManagerTest, ToastsReachTheCallbackInOrderFromTheQueueThread) {
    ToastSink callback;
    DeveloperManager* manager = DeveloperManager::getInstance();
    manager->setTestingModuleCallback(&callback);
    enableToasts();

    std::string text = "Property 7 v3";
    manager->onToastMessage(text);
    text = "changed after posting";  // the queued task holds its own copy
    manager->onToastMessage("Building 1 v2");
    manager->flush();

    EXPECT_EQ(callback.toasts(), (std::vector<std::string>{"Property 7 v3", "Building 1 v2"}));
    for (const std::thread::id id : callback.threads()) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(DeveloperManagerTest, NothingIsQueuedWhileToastsAreOff) {
    ToastSink callback;
    DeveloperManager* manager = DeveloperManager::getInstance();
    manager->setTestingModuleCallback(&callback);

    manager->onToastMessage("before any developer options");
    DeveloperParams::set(DeveloperOptionParams());  // a record without a toasts group keeps toasts off
    manager->onToastMessage("without a toasts group");
    manager->flush();
    EXPECT_TRUE(callback.toasts().empty());

    // Toasts turned on and off again by a later record.
    enableToasts();
    manager->onToastMessage("on");
    DeveloperParams::set(DeveloperOptionParams());
    manager->onToastMessage("off again");
    manager->flush();
    EXPECT_EQ(callback.toasts(), std::vector<std::string>{"on"});
}

TEST_F(DeveloperManagerTest, ToastWithoutCallbackEndsSilentlyAndResetUnregisters) {
    DeveloperManager* manager = DeveloperManager::getInstance();
    enableToasts();
    manager->onToastMessage("nobody listens");
    manager->flush();

    ToastSink callback;
    manager->setTestingModuleCallback(&callback);
    manager->resetForTesting();
    manager->onToastMessage("after reset");
    manager->flush();
    EXPECT_TRUE(callback.toasts().empty());
}

TEST_F(DeveloperManagerTest, UpdatesReachTheCallbackInOrderWhetherOrNotToastsAreOn) {
    ToastSink callback;
    DeveloperManager* manager = DeveloperManager::getInstance();
    manager->update("gps_ellipse", "{\"x\":1}");  // no callback yet: dropped when the task runs
    manager->flush();
    manager->setTestingModuleCallback(&callback);
    manager->update("gps_ellipse", "{\"x\":2}");
    manager->update("particles", "[]");
    manager->flush();
    using Update = std::pair<std::string, std::string>;
    EXPECT_EQ(callback.updates(), (std::vector<Update>{{"gps_ellipse", "{\"x\":2}"}, {"particles", "[]"}}));
    EXPECT_TRUE(callback.toasts().empty());
}

// A point list goes out as one update in list order; fewer than two points, or a point that is not
// finite, send nothing.
TEST_F(DeveloperManagerTest, PointListsAreSentAsOnePlotOfTheFloor) {
    ToastSink callback;
    DeveloperManager* manager = DeveloperManager::getInstance();
    manager->setTestingModuleCallback(&callback);
    const Colour red(255, 0, 0, 255);

    manager->plotListOfPoint("traj_graph", 3, std::vector<Mercator>{Mercator(1.5, 2.0)});
    manager->plotListOfPoint("traj_graph", 3, std::vector<Mercator>{Mercator(1.5, 2.0), Mercator(NAN, 1.0)});
    manager->plotListOfPoint("eskf_traj", -1, std::vector<MercatorColour>{});
    manager->plotListOfPoint("traj_graph", 3, std::vector<Mercator>{Mercator(1.5, 2.0), Mercator(1.75, 2.5)});
    manager->plotListOfPoint(
        "eskf_traj", -1,
        std::vector<MercatorColour>{MercatorColour(Mercator(0.0, 1.0), red),
                                    MercatorColour(Mercator(2.0, 3.0), Colour(red, 0.5F))});
    manager->flush();

    using Update = std::pair<std::string, std::string>;
    EXPECT_EQ(
        callback.updates(),
        (std::vector<Update>{
            {"traj_graph",
             R"({"fId":3,"type":"traj_graph","points":[{"x":1.5,"y":2.0},{"x":1.75,"y":2.5}]})"},
            {"eskf_traj",
             R"({"fId":-1,"type":"eskf_traj","points":[{"x":0.0,"y":1.0,"color":{"r":255,"g":0,"b":0,"a":255}},)"
             R"({"x":2.0,"y":3.0,"color":{"r":255,"g":0,"b":0,"a":127}}]})"},
        }));
}

TEST_F(DeveloperManagerTest, ToastsFromManyThreadsAllArrive) {
    ToastSink callback;
    DeveloperManager* manager = DeveloperManager::getInstance();
    manager->setTestingModuleCallback(&callback);
    enableToasts();

    constexpr int kThreads = 4;
    constexpr int kPerThread = 25;
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([manager, t] {
            for (int i = 0; i < kPerThread; ++i) manager->onToastMessage(std::to_string(t * 1000 + i));
        });
    }
    for (std::thread& sender : senders) sender.join();
    manager->flush();

    const std::vector<std::string> toasts = callback.toasts();
    ASSERT_EQ(toasts.size(), static_cast<size_t>(kThreads * kPerThread));
    // Each sender's toasts keep their order.
    std::vector<int> next(kThreads, 0);
    for (const std::string& toast : toasts) {
        const int value = std::stoi(toast);
        const int sender = value / 1000;
        EXPECT_EQ(value % 1000, next[sender]++);
    }
}

}  // namespace
}  // namespace VelnoraCpp

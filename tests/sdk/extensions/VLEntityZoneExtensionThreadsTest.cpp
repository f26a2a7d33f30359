/*
 * Checks the landmark name lookup across threads: the form with a completion answers on the main
 * queue, while the direct form answers on the calling thread. Both read and fill the name stored
 * in the zone, so many callers sharing one zone must end with the same name.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/DispatchQueue.h"
#include "sdk/extensions/VLEntityZoneExtension.h"
#include "tests/sdk/extensions/ExtensionContent.h"

namespace Velnora {
namespace {

class VLEntityZoneExtensionThreadsTest : public ExtensionContent {
  protected:
    void TearDown() override {
        // The queue is reset first, while the content that its blocks may read is still in place.
        DispatchQueue::resetForTesting();
        ExtensionContent::TearDown();
    }

    static std::shared_ptr<VLEntityZone> cafeZone() {
        auto z = std::make_shared<VLEntityZone>(kProperty, kBuilding, 121, 1201, 2);
        // The unnamed store 1202 comes first, so "Cafe" is found only by going on to the second
        // id.
        z->setLandmarkEntityIds(std::vector<int32_t>{1202, 1201});
        return z;
    }
};

TEST_F(VLEntityZoneExtensionThreadsTest, TheAsynchronousNameAnswersOnceOnTheMainQueue) {
    std::promise<std::pair<std::string, bool>> answer;
    int calls = 0;
    VLEntityZoneExtension::getNearbyLandmarkName(cafeZone(), [&](const std::string& name) {
        ++calls;
        answer.set_value({name, DispatchQueue::isMainThread()});
    });
    const auto [name, onMain] = answer.get_future().get();
    EXPECT_EQ(name, "Cafe");
    EXPECT_TRUE(onMain);
    // Emptying the queue before reading the count lets a second completion, queued behind the
    // first, show up in it.
    DispatchQueue::main().waitIdle();
    EXPECT_EQ(calls, 1);
}

TEST_F(VLEntityZoneExtensionThreadsTest, AsynchronousAndDirectReadersOfOneZoneAgree) {
    const auto zone = cafeZone();
    constexpr int kAsync = 16;
    std::vector<std::string> answers;
    std::promise<void> allAnswered;
    for (int i = 0; i < kAsync; ++i) {
        // The completions run one at a time on the main queue.
        VLEntityZoneExtension::getNearbyLandmarkName(zone, [&](const std::string& name) {
            answers.push_back(name);
            // The list has no lock, so the test thread may read it only after the sixteenth answer
            // has fulfilled the promise.
            if (answers.size() == kAsync) allAnswered.set_value();
        });
    }
    std::vector<std::thread> readers;
    std::vector<std::string> direct(4);
    for (size_t i = 0; i < direct.size(); ++i) {
        // Each thread writes its own element of a vector that is not resized, so no lock is
        // needed. The index is copied because the loop changes it while the threads run.
        readers.emplace_back([&, i] { direct[i] = VLEntityZoneExtension::getNearbyLandmarkName(*zone); });
    }
    for (auto& reader : readers) reader.join();
    allAnswered.get_future().wait();
    for (const auto& name : direct) EXPECT_EQ(name, "Cafe");
    for (const auto& name : answers) EXPECT_EQ(name, "Cafe");
    EXPECT_EQ(zone->nearbyLandmarkName(), std::optional<std::string>("Cafe"));
}

}  // namespace
}  // namespace Velnora

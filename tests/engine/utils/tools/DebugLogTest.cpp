/*
 * Checks the line format of debugLog at its four levels, and the small interfaces that give an
 * object a log tag and a flag for its destruction.
 */
#include "engine/utils/tools/DebugLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "engine/utils/tools/IBeingDestroyed.h"
#include "engine/utils/tools/ILogTag.h"

namespace VelnoraCpp {
namespace {

TEST(DebugLogTest, EachLevelWritesItsPrefixTextAndLineEnd) {
    testing::internal::CaptureStdout();
    debugLog.i("%s %d", "a", 5);
    debugLog.e("plain text");
    debugLog.v("%s", "verbose");
    debugLog.d("%s did it", "RoutingManager:");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "VELNORALib INFO:    a 5\n"
              "VELNORALib ERROR:    plain text\n"
              "VELNORALib VERBOSE:    verbose\n"
              "VELNORALib DEBUG:    RoutingManager: did it\n");
}

TEST(DebugLogTest, LongLinesAreWrittenWhole) {
    // The bar after the 5000 characters in the format shows that the end of a long line is not cut
    // off.
    const std::string text(5000, 'x');
    testing::internal::CaptureStdout();
    debugLog.i("%s|", text.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "VELNORALib INFO:    " + text + "|\n");
}

// Overrides nothing, so it exposes the default tag of ILogTag.
class Tagless : public ILogTag {};

class Tagged : public ILogTag, public IBeingDestroyed {
  public:
    explicit Tagged(std::atomic<bool>* seen_in_destructor) : seen_(seen_in_destructor) {}
    ~Tagged() override {
        // The flag dies with the object, so the destructor copies what isBeingDestroyed() reports
        // to an atomic owned by the test, which must outlive the object.
        beingDestroyed_ = true;
        *seen_ = isBeingDestroyed();
    }
    std::string getLogTag() const override { return "Tagged:"; }
    bool isBeingDestroyed() const override { return beingDestroyed_; }

  private:
    std::atomic<bool> beingDestroyed_{false};
    std::atomic<bool>* seen_;
};

TEST(DebugLogTest, LogTagDefaultsToEmptyAndBeingDestroyedFlagTurnsOnInDestructor) {
    EXPECT_EQ(Tagless().getLogTag(), "");
    std::atomic<bool> seen{false};
    {
        Tagged tagged(&seen);
        EXPECT_EQ(tagged.getLogTag(), "Tagged:");
        EXPECT_FALSE(tagged.isBeingDestroyed());
    }
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace VelnoraCpp

/*
 * Checks that log lines written at the same time through p and objcP are neither mixed nor lost.
 * Two threads log long messages into one captured output, which is then split into lines, and each
 * line has to match one of the two expected forms completely.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "engine/utils/tools/TimeHelper.h"
#include "sdk/utility/VLPrint.h"
#include "tests/sdk/utility/SdkSettingsFixture.h"

namespace Velnora {
namespace {

using Level = VLPrint::Level;

const std::string kPrefix = "Velnora Log: 2024-05-17 09:03:41 +0000 |";

class VLPrintThreadsTest : public SdkSettingsFixture {
  protected:
    void SetUp() override {
        SdkSettingsFixture::SetUp();
        // A fixed clock gives every line the same prefix, whenever its thread runs.
        VelnoraCpp::TimeHelper::setClock([] { return 1715936621750.0; });
    }
    void TearDown() override {
        VelnoraCpp::TimeHelper::setClock({});
        SdkSettingsFixture::TearDown();
    }
};

TEST_F(VLPrintThreadsTest, LinesFromTwoThreadsComeOutWhole) {
    constexpr int kLines = 300;
    const std::string first(500, 'x');
    const std::string second(500, 'y');
    ::testing::internal::CaptureStdout();
    {
        std::thread a([&] {
            for (int i = 0; i < kLines; ++i) VLPrint::p(Level::warning, "A", "a()", i, "%s", first.c_str());
        });
        std::thread b([&] {
            for (int i = 0; i < kLines; ++i) VLPrint::objcP(2, "-[B b]", "%s", second.c_str());
        });
        a.join();
        b.join();
    }
    // Read after both joins, so that no line is still on its way.
    const std::string out = ::testing::internal::GetCapturedStdout();
    std::istringstream lines(out);
    std::string line;
    int fromA = 0;
    int fromB = 0;
    std::set<int> numbersA;
    while (std::getline(lines, line)) {
        const std::string head = kPrefix + "\u26A0\uFE0F|: ";
        ASSERT_EQ(line.rfind(head, 0), 0u) << line;
        const std::string rest = line.substr(head.size());
        if (rest.rfind(first + " [File: A, Function: a(), Line#: ", 0) == 0) {
            ++fromA;
            // 33 is the length of the text between the message and the number, from the space
            // before the bracket to the one after Line#:. stoi stops at the closing bracket.
            numbersA.insert(std::stoi(rest.substr(first.size() + 33)));
        } else {
            ASSERT_EQ(rest, second + " [Objective-C: File/Function: -[B b]]");
            ++fromB;
        }
    }
    EXPECT_EQ(fromA, kLines);
    EXPECT_EQ(fromB, kLines);
    // The count alone would miss a line written twice in place of another; 300 different numbers
    // rule that out.
    EXPECT_EQ(numbersA.size(), static_cast<size_t>(kLines));
}

}  // namespace
}  // namespace Velnora

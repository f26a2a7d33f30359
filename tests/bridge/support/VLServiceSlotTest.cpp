#include "bridge/support/VLServiceSlot.h"

#include <gtest/gtest.h>

#include <memory>

namespace Velnora {
namespace {

// An interface of this test only, so no other test shares its slot.
class Greeter {
  public:
    explicit Greeter(int id) : id(id) {}
    const int id;
};

using Slot = VLServiceSlot<Greeter>;

TEST(VLServiceSlotTest, BorrowedReadsFollowTheInstallsAndStayValidAfterAReplacement) {
    EXPECT_EQ(Slot::current(), nullptr);
    EXPECT_EQ(Slot::installed(), nullptr);

    auto first = std::make_shared<Greeter>(1);
    const std::weak_ptr<Greeter> firstAlive = first;
    Slot::install(first);
    Greeter* const borrowed = Slot::current();
    ASSERT_EQ(borrowed, first.get());
    EXPECT_EQ(Slot::installed(), first);

    // Replaced and released by its owner, the first implementation still lives for the borrower.
    Slot::install(std::make_shared<Greeter>(2));
    first.reset();
    EXPECT_FALSE(firstAlive.expired());
    EXPECT_EQ(borrowed->id, 1);
    EXPECT_EQ(Slot::current()->id, 2);
    EXPECT_EQ(Slot::installed()->id, 2);

    // Installing an implementation again keeps it once; uninstalling empties both reads.
    Slot::install(firstAlive.lock());
    EXPECT_EQ(Slot::current(), borrowed);
    Slot::install(nullptr);
    EXPECT_EQ(Slot::current(), nullptr);
    EXPECT_EQ(Slot::installed(), nullptr);
    EXPECT_FALSE(firstAlive.expired());
}

}  // namespace
}  // namespace Velnora

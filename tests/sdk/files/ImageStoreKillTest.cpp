// A process killed while it writes images and the image index: after the kill, the index file and the
// image file are each some whole version that was written, never a part of one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/PlatformImage.h"
#include "platform/PlatformSandbox.h"
#include "sdk/files/VLFileManager.h"
#include "sdk/files/VLImageFileManager.h"
#include "sdk/files/VLImageIndexItem.h"
#include "tests/platform/ImageBytes.h"
#include "tests/sdk/utility/SdkSettingsFixture.h"
#include "tests/support/KillableChild.h"

namespace Velnora {
namespace {

namespace fs = std::filesystem;

// The image store's own index file, written the way the store writes it.
class ImageIndexFile : public VLFileManager<VLImageIndexItem> {
  public:
    std::string filename() const override { return "images.json"; }
};

class ImageStoreKillTest : public SdkSettingsFixture {
  protected:
    void SetUp() override {
        SdkSettingsFixture::SetUp();
        PlatformSandbox::setRoot((folder_ / "sandbox").string());
    }
    void TearDown() override {
        PlatformSandbox::reset();
        SdkSettingsFixture::TearDown();
    }
};

TEST_F(ImageStoreKillTest, AKilledWriterLeavesWholeFilesBehind) {
    VelnoraCpp::TestSupport::KillableChild child(
        [](const VelnoraCpp::TestSupport::KillableChild::Report& report) {
            const VLImageFileManager store;
            ImageIndexFile index;
            for (int64_t round = 1;; ++round) {
                // Each round writes a larger image and an index with one more owner.
                const int64_t side = 16 + round % 200;
                if (!store.storeImage(test::pngBytes(side, side), "logo")) return;
                VLImageIndexItem item("logo", "logo");
                for (int64_t owner = 0; owner < round; ++owner)
                    item.addOwnerUnsave(VLImageIndexOwnership(owner, int64_t{-1}));
                index.insert(item);
                index.save();
                report();
            }
        });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForReports(40));
    ASSERT_TRUE(child.kill());

    const fs::path documents = PlatformSandbox::documentsDirectory();
    std::ifstream in(documents / "images.json");
    const nlohmann::json index = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(index.is_object());
    const std::optional<VLImageIndexItem> item = VLImageIndexItem::fromJson(index["logo"]);
    ASSERT_TRUE(item.has_value());
    EXPECT_GE(item->owners().size(), 40u);

    const VLImageFileManager store;
    store.setup();
    const auto image = store.getImage("logo");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), image->pixelHeight());
}

}  // namespace
}  // namespace Velnora

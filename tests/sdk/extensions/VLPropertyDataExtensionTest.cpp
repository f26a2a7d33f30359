/*
 * Reads a property's info object through VLPropertyDataExtension and checks that the request goes
 * to the controller installed in CoreApi. The fixture loads a venue with its description, and a
 * recording controller is then swapped in to see the ids asked for. CoreApi and CMSManager hold
 * process-wide state, so both are put back after each test.
 */
#include "sdk/extensions/VLPropertyDataExtension.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sdk/api/CoreApi.h"
#include "sdk/api/controllers/PropertyController.h"
#include "sdk/content/CMSManager.h"
#include "tests/bridge/views/ViewTestVenue.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::installVenueDescription;

// The property controller, recording the ids it is asked for.
class RecordingController : public PropertyController {
  public:
    // Notes the id and passes the request on, so the answer is still the real one. The list is
    // mutable because getInfo is const.
    std::shared_ptr<PropertyInfo> getInfo(int64_t propertyId) const override {
        asked.push_back(propertyId);
        return PropertyController::getInfo(propertyId);
    }
    mutable std::vector<int64_t> asked;
};

class VLPropertyDataExtensionTest : public VelnoraCpp::TestSupport::ViewTestVenue {
  protected:
    void SetUp() override {
        ViewTestVenue::SetUp();
        CMSManager::resetSharedForTesting();
        ASSERT_NE(installVenueDescription(venue_), nullptr);
        install();
    }
    void TearDown() override {
        // A controller left installed would go on answering for the tests that follow.
        CoreApi::setPropertyManager(nullptr);
        CMSManager::resetSharedForTesting();
        ViewTestVenue::TearDown();
    }
};

TEST_F(VLPropertyDataExtensionTest, ThePropertyObjectComesFromThePropertyController) {
    const auto data = VLPropertyData::initWithPropertyId(kProperty);
    ASSERT_NE(data, nullptr);
    const auto info = VLPropertyDataExtension::getPropertyInfo(*data);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getPropertyId(), kProperty);

    // The first lookup ran before this test set a controller; this one has to reach the recorder
    // exactly once.
    const auto controller = std::make_shared<RecordingController>();
    CoreApi::setPropertyManager(controller);
    EXPECT_NE(VLPropertyDataExtension::getPropertyInfo(*data), nullptr);
    EXPECT_EQ(controller->asked, std::vector<int64_t>{kProperty});

    // A view kept after the engine has dropped the property gets no object.
    CoreApi::setPropertyManager(nullptr);
    VelnoraCpp::TestSupport::resetMapData();
    EXPECT_EQ(VLPropertyDataExtension::getPropertyInfo(*data), nullptr);
}

}  // namespace
}  // namespace Velnora

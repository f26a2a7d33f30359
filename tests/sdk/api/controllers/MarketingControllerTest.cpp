// The marketing controller: the host's marketing-content providers stand among the orchestrator's, asked in
// registration order when the engine wants a property's marketing content.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/api/controllers/MarketingController.h"
#include "tests/sdk/api/core/OrchestratorFixture.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::CallLog;
using VelnoraCpp::TestSupport::OrchestratorFixture;
using Lines = std::vector<std::string>;

// A provider that writes each request to the log as `name` + the property and answers `content`.
class RecordingProvider : public LocMarketingEventListener {
  public:
    RecordingProvider(CallLog& log, std::string name, std::optional<std::string> content = std::nullopt)
        : log_(log), name_(std::move(name)), content_(std::move(content)) {}
    std::optional<std::string> onMarketingContentRequest(int64_t propertyId) override {
        log_.add(name_ + " " + std::to_string(propertyId));
        return content_;
    }

  private:
    CallLog& log_;
    const std::string name_;
    const std::optional<std::string> content_;
};

class MarketingControllerTest : public OrchestratorFixture {
  protected:
    void SetUp() override {
        OrchestratorFixture::SetUp();
        MarketingController::resetSharedForTesting();
    }
    void TearDown() override {
        MarketingController::resetSharedForTesting();
        OrchestratorFixture::TearDown();
    }
    static std::shared_ptr<LocMarketingControllerInterface> marketing() {
        return MarketingController::shared();
    }
    static std::optional<std::string> ask(int64_t propertyId) {
        return api()->onVelnoraMarketingEventInternal(propertyId);
    }

    const std::shared_ptr<RecordingProvider> a_ = std::make_shared<RecordingProvider>(bridge_->log, "A");
    const std::shared_ptr<RecordingProvider> b_ = std::make_shared<RecordingProvider>(bridge_->log, "B");
};

TEST_F(MarketingControllerTest, AProviderAddedTwiceStandsTwiceAndOneRemovalTakesOutOneEntry) {
    marketing()->addListener(a_);
    marketing()->addListener(b_);
    marketing()->addListener(a_);
    EXPECT_EQ(ask(5), std::nullopt);
    // Removing one never added changes nothing; removing A takes out its first entry.
    marketing()->removeListener(std::make_shared<RecordingProvider>(bridge_->log, "C"));
    marketing()->removeListener(a_);
    EXPECT_EQ(ask(6), std::nullopt);
    EXPECT_EQ(calls(), (Lines{"A 5", "B 5", "A 5", "B 6", "A 6"}));
}

TEST_F(MarketingControllerTest, TheFirstProviderThatAnswersSuppliesTheContent) {
    marketing()->addListener(a_);
    marketing()->addListener(std::make_shared<RecordingProvider>(bridge_->log, "B", R"({"campaigns":[]})"));
    marketing()->addListener(std::make_shared<RecordingProvider>(bridge_->log, "C", "unused"));
    EXPECT_EQ(ask(9), R"({"campaigns":[]})");
    EXPECT_EQ(calls(), (Lines{"A 9", "B 9"}));
}

}  // namespace
}  // namespace Velnora

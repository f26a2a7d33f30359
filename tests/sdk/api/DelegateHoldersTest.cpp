// The holders of the host's delegates: marketing-content providers asked in order, the weakly held
// marketing and testing-module delegates with their warnings, the alert list, and the background manager.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/api/controllers/BackgroundManager.h"
#include "sdk/api/delegates/LocMarketingDelegateManager.h"
#include "sdk/api/delegates/VLMarketingDelegateManager.h"
#include "sdk/api/delegates/VLTestingModuleDelegateManager.h"
#include "sdk/api/delegates/VelnoraAlertDelegateManager.h"
#include "sdk/api/listeners/AppForegroundBackgroundObserversManager.h"

namespace Velnora {
namespace {

using Lines = std::vector<std::string>;

// Tests the delegate holders with small fakes that append a line to a common log when called, so
// one comparison shows who was reached, in what order and with which values. The fakes refer to
// the fixture's log_ and must not be called after it is gone. Where a holder has nobody to call,
// its warning goes to standard output; the tests capture that around the calls and count how often
// a text occurs.
size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // Moves on by one character, not by the length of part, so overlapping matches count as well:
    // "aa" occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Gives the same answer to each request, with std::nullopt for a provider that has no content. It
// logs before answering, so being asked shows even when nothing comes back.
class Provider final : public LocMarketingEventListener {
  public:
    Provider(Lines& log, std::string label, std::optional<std::string> answer)
        : log_(log), label_(std::move(label)), answer_(std::move(answer)) {}
    std::optional<std::string> onMarketingContentRequest(int64_t propertyId) override {
        log_.push_back(label_ + " asked for " + std::to_string(propertyId));
        return answer_;
    }

  private:
    Lines& log_;
    std::string label_;
    std::optional<std::string> answer_;
};

class MarketingDelegate final : public VLMarketingDelegate {
  public:
    explicit MarketingDelegate(Lines& log) : log_(log) {}
    // Reads the type from the event, so the event must not be null.
    void onMarketing(const std::shared_ptr<VLEvent>& event) override {
        log_.push_back("event " + std::to_string(event->eventType()));
    }

  private:
    Lines& log_;
};

// Logs the name of each operation called.
class TestingDelegate final : public VLTestingModuleDelegate {
  public:
    TestingDelegate(Lines& log, std::string label) : log_(log), label_(std::move(label)) {}
    void onTrajectoryUpdate(const std::shared_ptr<VLTrajectory>&, VLDeveloperCommonTags) override {
        hit("trajectory");
    }
    void onListOfTrajectoryUpdate(const std::vector<std::shared_ptr<VLTrajectory>>&,
                                  VLDeveloperCommonTags) override {
        hit("trajectories");
    }
    void onPolygonHighlight(const std::shared_ptr<VLPolygonHighlight>&, VLDeveloperCommonTags) override {
        hit("polygon");
    }
    void onDisplayPoints(const std::shared_ptr<VLTrajectory>&, VLDeveloperCommonTags) override {
        hit("points");
    }
    void onToastMessage(const std::string& msg) override { hit("toast " + msg); }
    void onMercatorLocUpdate(const std::shared_ptr<VLMercatorLoc>&, VLDeveloperCommonTags) override {
        hit("loc");
    }
    // The floor id goes into the line, so a wrong one would show: relayAll passes 3 and "second
    // locs 3" is expected.
    void onListOfMercatorLoc(int64_t floorId, const std::vector<std::shared_ptr<VLMercatorLoc>>&,
                             VLDeveloperCommonTags) override {
        hit("locs " + std::to_string(floorId));
    }
    void onInertialTrajectoryUpdate(const std::shared_ptr<VLTrajectory>&) override { hit("inertial"); }
    void onMagFieldTrajectoryUpdate(const std::shared_ptr<VLTrajectory>&) override { hit("magnetic"); }
    void onTestGpsUpdate(const std::shared_ptr<VLMercatorLoc>&) override { hit("gps"); }

  private:
    // Puts the label first, so the log tells which of two delegates was called after one has
    // replaced the other.
    void hit(const std::string& what) { log_.push_back(label_ + " " + what); }
    Lines& log_;
    std::string label_;
};

// Has no state and does nothing, since the list test tells instances apart by identity alone.
class NoAlerts final : public VelnoraAlertDelegate {
  public:
    void onEmergencyAlert(const std::string&) override {}
};

// Carries no label, so two listeners reached by one notice leave two equal lines.
class AppState final : public AppForegroundBackgroundListener {
  public:
    explicit AppState(Lines& log) : log_(log) {}
    void onAppForeground() override { log_.push_back("foreground"); }
    void onAppBackground() override { log_.push_back("background"); }

  private:
    Lines& log_;
};

class DelegateHoldersTest : public ::testing::Test {
  protected:
    // The observers manager is shared by the whole process, and the listeners registered with it
    // refer to log_. It is reset here because TearDown runs before the fixture's members are
    // destroyed.
    void TearDown() override { AppForegroundBackgroundObserversManager::resetForTesting(); }
    Lines log_;
};

// Providers are asked in the order in which they were added, and the first value found ends the
// search.
TEST_F(DelegateHoldersTest, ContentComesFromTheFirstProviderThatAnswersAndNoneAfterIt) {
    LocMarketingDelegateManager providers;
    const auto silent = std::make_shared<Provider>(log_, "A", std::nullopt);
    const auto answering = std::make_shared<Provider>(log_, "B", "{\"campaigns\":[]}");

    providers.addDelegate(silent);
    providers.addDelegate(answering);
    EXPECT_EQ(providers.onMarketingContentRequest(5), "{\"campaigns\":[]}");
    EXPECT_EQ(log_, (Lines{"A asked for 5", "B asked for 5"}));

    log_.clear();
    // Adding A again puts it behind B. B then answers the request for 6, so A is not asked at all.
    providers.removeDelegate(silent);
    providers.addDelegate(silent);
    EXPECT_EQ(providers.onMarketingContentRequest(6), "{\"campaigns\":[]}");
    EXPECT_EQ(log_, (Lines{"B asked for 6"}));

    log_.clear();
    // Only A is left now, and its empty answer becomes the answer of the whole request.
    providers.removeDelegate(answering);
    EXPECT_EQ(providers.onMarketingContentRequest(7), std::nullopt);
    EXPECT_EQ(log_, (Lines{"A asked for 7"}));
}

TEST_F(DelegateHoldersTest, WithoutAProviderTheRequestWarnsOnceAndAnswersNothing) {
    LocMarketingDelegateManager providers;
    ::testing::internal::CaptureStdout();
    const std::optional<std::string> answer = providers.onMarketingContentRequest(5);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(answer);
    // The match is character for character, so this literal has to change together with the
    // warning. It stops at the bracket, and the function name is checked separately below; what
    // stands between the two is not compared.
    EXPECT_EQ(
        count(out,
              "|⚠️|: onMarketingContentRequest called. Please register VelnoraMarketingDelegateto catch "
              "this event. ["),
        1u)
        << out;
    EXPECT_EQ(count(out, "Function: onMarketingContentRequest(propertyId:),"), 1u) << out;
}

// The event is sent three times: with no delegate, with a live one, and after the delegate's owner
// has let it go. Only the middle send is delivered, which gives one log line and two warnings.
TEST_F(DelegateHoldersTest, ADestroyedMarketingDelegateIsNotCalledAndTheEventIsDroppedWithAWarning) {
    VLMarketingDelegateManager holder;
    const auto event = VLEvent::initWithEventType_eventUid_feedUids(3, nullptr, nullptr);
    ::testing::internal::CaptureStdout();
    holder.onMarketing(event);  // none registered yet
    auto delegate = std::make_shared<MarketingDelegate>(log_);
    holder.setDelegate(delegate);
    holder.onMarketing(event);
    // This was the only strong reference, as the holder keeps none of its own, so delegate() has
    // nothing left to answer.
    delegate.reset();
    EXPECT_FALSE(holder.delegate());
    holder.onMarketing(event);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(log_, (Lines{"event 3"}));
    EXPECT_EQ(count(out,
                    "|⚠️|: onMarketing called. Please register marketing delegate to catch this event. ["
                    "File: "),
              2u)
        << out;
    EXPECT_EQ(count(out, "Function: onMarketing(event:),"), 2u) << out;
}

TEST_F(DelegateHoldersTest, TestingRelaysReachTheLiveDelegateOrWarnUnderTheirOwnNames) {
    VLTestingModuleDelegateManager holder;
    const auto trajectory = VLTrajectory::initWithUserPositions({});
    const auto loc = std::make_shared<VLMercatorLoc>();
    const auto polygon = VLPolygonHighlight::initWithMercatorBoundary_secondary(nullptr, {});
    const auto tag = VelnoraCpp::DeveloperCommon::DEVICE_HEADING;
    // Calls each of the ten relays once, so a run leaves ten warnings without a delegate and ten
    // log lines with one. Of the arguments, only "hi" and floor 3 show up in the log.
    const auto relayAll = [&] {
        holder.onTrajectoryUpdate(trajectory, tag);
        holder.onListOfTrajectoryUpdate({trajectory}, tag);
        holder.onPolygonHighlight(polygon, tag);
        holder.onDisplayPoints(trajectory, tag);
        holder.onToastMessage("hi");
        holder.onMercatorLocUpdate(loc, tag);
        holder.onListOfMercatorLoc(3, {loc}, tag);
        holder.onInertialTrajectoryUpdate(trajectory);
        holder.onMagFieldTrajectoryUpdate(trajectory);
        holder.onTestGpsUpdate(loc);
    };

    ::testing::internal::CaptureStdout();
    relayAll();
    std::string out = ::testing::internal::GetCapturedStdout();
    const char* const names[] = {
        "onTrajectoryUpdate(trajectory:tag:)",
        "onListOfTrajectoryUpdate(trajectory:tag:)",
        "onPolygonHighlight(polygonHighlight:tag:)",
        "onDisplayPoints(points:tag:)",
        "onToastMessage(msg:)",
        "onMercatorLocUpdate(mercatorLoc:tag:)",
        "onListOfMercatorLoc(floorId:mercatorLocs:tag:)",
        "onInertialTrajectoryUpdate(trajectory:)",
        "onMagFieldTrajectoryUpdate(trajectory:)",
        "onTestGpsUpdate(mercatorLoc:)",
    };
    EXPECT_EQ(
        count(out,
              "|⚠️|: get testing events, please register testing module delegate to catch this event ["),
        10u)
        << out;
    // The total of ten would also be reached if one relay warned under another's name, so each
    // name has to be found exactly once.
    for (const char* name : names) EXPECT_EQ(count(out, std::string("Function: ") + name + ","), 1u) << name;

    auto first = std::make_shared<TestingDelegate>(log_, "first");
    const auto second = std::make_shared<TestingDelegate>(log_, "second");
    holder.setDelegate(first);
    holder.onToastMessage("one");
    // Setting a delegate replaces the one before. "first" therefore has just the toast sent
    // earlier, and all ten relayed calls go to "second".
    holder.setDelegate(second);
    relayAll();
    EXPECT_EQ(log_, (Lines{"first toast one", "second trajectory", "second trajectories", "second polygon",
                           "second points", "second toast hi", "second loc", "second locs 3",
                           "second inertial", "second magnetic", "second gps"}));

    // The holder does not keep its delegate alive.
    std::weak_ptr<TestingDelegate> watch = first;
    first.reset();
    EXPECT_TRUE(watch.expired());
    // watch.lock() gives null here, so this clears the holder. "second" is still alive and would
    // otherwise receive the next toast.
    holder.setDelegate(watch.lock());
    ::testing::internal::CaptureStdout();
    holder.onToastMessage("gone");
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(out, "Function: onToastMessage(msg:),"), 1u) << out;
    // Still one line from "first" and ten from "second", so "gone" reached neither.
    EXPECT_EQ(log_.size(), 11u);
}

TEST_F(DelegateHoldersTest, AlertDelegatesAreAListWithIdentityRemoval) {
    VelnoraAlertDelegateManager alerts;
    const auto a = std::make_shared<NoAlerts>();
    const auto b = std::make_shared<NoAlerts>();
    alerts.addDelegate(a);
    // A repeated add is kept as a second entry. Removing b, which was never added, leaves both in
    // place, so the count is 2; removing a then takes away one entry, not both, and leaves 1.
    alerts.addDelegate(a);
    alerts.removeDelegate(b);
    EXPECT_EQ(alerts.count(), 2u);
    alerts.removeDelegate(a);
    EXPECT_EQ(alerts.count(), 1u);
}

TEST_F(DelegateHoldersTest, BackgroundManagerListenersAreTheSharedManagersRegistrations) {
    BackgroundManager& background = BackgroundManager::shared();
    auto& appState = AppForegroundBackgroundObserversManager::shared();
    const auto viaController = std::make_shared<AppState>(log_);
    const auto direct = std::make_shared<AppState>(log_);
    // One listener goes in through BackgroundManager and the other directly, to show that both
    // ways lead to the same registrations.
    background.addListener(viaController);
    appState.addDelegate(direct);
    // Turning the restriction on and off must leave the registrations alone: the background notice
    // that follows still reaches both listeners.
    background.restrictOffPremiseLocationScanning(true);
    background.restrictOffPremiseLocationScanning(false);
    appState.notifyBackground();
    // Each removal finds the registration made the other way.
    appState.removeDelegate(viaController);
    background.removeListener(direct);
    appState.notifyForeground();
    // One line for each listener from the background notice. A "foreground" line would mean that
    // one of the crosswise removals had missed its registration.
    EXPECT_EQ(log_, (Lines{"background", "background"}));
}

}  // namespace
}  // namespace Velnora

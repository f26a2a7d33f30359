// The adapters of the engine's single events and requests: what reaches the SDK, on the engine's thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "bridge/callback/VLSelectNearbyEntityListCallback.h"
#include "bridge/callback/VLVelnoraNearbyLocationChangeCallback.h"
#include "bridge/callback/VLVelnoraValidBlueDotCallback.h"
#include "bridge/callback/VLZoneChangeConfirmationCallback.h"
#include "bridge/callback/VelnoraAlertEventListener.h"
#include "bridge/callback/VelnoraGeofenceEventListener.h"
#include "bridge/callback/VelnoraMarketingEventListener.h"
#include "engine/data-sources/assisted-positioning/models/SelectNearbyEntityList.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationRequest.h"
#include "tests/support/BridgeEventApiDoubles.h"
#include "tests/support/BridgeSyncApiDoubles.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::CallLog;
using VelnoraCpp::TestSupport::RecordingBridgeServices;
using VelnoraCpp::TestSupport::RecordingEventsApi;
using VelnoraCpp::TestSupport::RecordingMarketingReply;
using Lines = std::vector<std::string>;

// The message does not carry the validity code, so both validity cases share this line, and the
// value after conversion shows only in the entry's own line that follows it.
constexpr char kValidityLine[] =
    "1|virtual void VLVelnoraValidBlueDotCallback::onValidBlueDotStateChange(ValidBlueDotErrorType)|"
    "#ValidBlueDotCalled: VLVelnoraValidBlueDotCallback::onValidBlueDotStateChange called";

// Repeated ids collapse into one. The order given here does not matter to the expected lines: {7,
// 3} is recorded as {3,7}.
VelnoraCpp::HashSet<int32_t> setOf(std::initializer_list<int32_t> ids) {
    VelnoraCpp::HashSet<int32_t> set;
    for (const int32_t id : ids) set.insert(id);
    return set;
}

// Leaves out either zone on request, to build the half-filled requests that must not reach the
// SDK. The third number of the new zone is negative and has to arrive with its sign, as 1:2:-4.
std::shared_ptr<VelnoraCpp::ZoneChangeConfirmationRequest> zoneChange(bool withPrevious, bool withNew) {
    auto request = std::make_shared<VelnoraCpp::ZoneChangeConfirmationRequest>();
    if (withPrevious) request->setPreviousZone(std::make_shared<VelnoraCpp::Zone>(1, 2, 3));
    if (withNew) request->setNewZone(std::make_shared<VelnoraCpp::Zone>(1, 2, -4));
    return request;
}

std::shared_ptr<VelnoraCpp::SelectNearbyEntityList> nearbyEntities() {
    auto list = std::make_shared<VelnoraCpp::SelectNearbyEntityList>();
    list->insert(VelnoraCpp::EntityZone(1, 2, 3, 30), 12.0F);
    list->insert(VelnoraCpp::EntityZone(1, 2, 3, 10), 2.5F);
    list->insert(VelnoraCpp::EntityZone(1, 2, 3, 20), 7.0F);
    list->sortByDistance();
    return list;
}

// There is no SetUp, since the tests install what they need themselves. TearDown clears both
// entries, and the test that runs without the SDK depends on that, because it installs nothing and
// expects to find nothing.
class VLEventAdaptersTest : public ::testing::Test {
  protected:
    void TearDown() override {
        VLBridgeServices::install(nullptr);
        BridgeVelnoraCoreSyncApiEvents::install(nullptr);
    }

  public:
    // The adapters under test, public so that the table's lambdas can reach them.
    VLVelnoraValidBlueDotCallback validity_;
    VLVelnoraNearbyLocationChangeCallback nearby_;
    VLZoneChangeConfirmationCallback zoneChange_;
    VLSelectNearbyEntityListCallback selectEntity_;
    VelnoraGeofenceEventListener geofence_;
    VelnoraMarketingEventListener marketing_;
    VelnoraAlertEventListener alert_;
};

// Conversions to watch: validity 40 passes as it is, while 15, which the engine does not define,
// becomes 400; the single byte FF in an alert id becomes the three bytes EF BF BD, the UTF-8 form
// of the replacement character. A request lacking either zone is dropped, whereas an empty set or
// list is still delivered.
TEST_F(VLEventAdaptersTest, EachEventReachesItsEntryConvertedOnTheCallingThread) {
    const struct {
        const char* name;
        // Takes the log besides the fixture because the marketing cases build a reply that has to
        // write to the same log as the events entry.
        std::function<void(VLEventAdaptersTest&, CallLog&)> raise;
        Lines expected;
    } cases[] = {
        {"validity, unreliable data",
         [](auto& t, auto&) { t.validity_.onValidBlueDotStateChange(VelnoraCpp::ValidBlueDotErrorType(40)); },
         {kValidityLine, "onValidBlueDotStateChange(40)"}},
        {"validity outside the engine's values",
         [](auto& t, auto&) { t.validity_.onValidBlueDotStateChange(VelnoraCpp::ValidBlueDotErrorType(15)); },
         {kValidityLine, "onValidBlueDotStateChange(400)"}},
        {"nearby properties added",
         [](auto& t, auto&) {
             t.nearby_.addNearbyProperties(setOf({7, 3}));
         },
         {"addNearbyProperties({3,7})"}},
        {"an empty set added",
         [](auto& t, auto&) { t.nearby_.addNearbyProperties(setOf({})); },
         {"addNearbyProperties({})"}},
        {"nearby properties removed",
         [](auto& t, auto&) { t.nearby_.removeNearbyProperties(setOf({3})); },
         {"removeNearbyProperties({3})"}},
        {"zone change",
         [](auto& t, auto&) { t.zoneChange_.onZoneChangeConfirmationRequest(zoneChange(true, true)); },
         {"requestZoneChangeConfirmation(1:2:3, 1:2:-4)"}},
        {"zone change without a new zone",
         [](auto& t, auto&) { t.zoneChange_.onZoneChangeConfirmationRequest(zoneChange(true, false)); },
         {}},
        {"zone change without a previous zone",
         [](auto& t, auto&) { t.zoneChange_.onZoneChangeConfirmationRequest(zoneChange(false, true)); },
         {}},
        {"absent zone change",
         [](auto& t, auto&) { t.zoneChange_.onZoneChangeConfirmationRequest(nullptr); },
         {}},
        {"nearby entities, nearest first",
         [](auto& t, auto&) { t.selectEntity_.onSelectNearbyEntityList(nearbyEntities()); },
         {"requestSelectNearbyEntityList([10,20,30])"}},
        {"an empty entity list",
         [](auto& t, auto&) {
             // An empty list is a valid request and arrives as []; only a null list is dropped, as
             // the next case shows.
             t.selectEntity_.onSelectNearbyEntityList(std::make_shared<VelnoraCpp::SelectNearbyEntityList>());
         },
         {"requestSelectNearbyEntityList([])"}},
        {"an absent entity list",
         [](auto& t, auto&) { t.selectEntity_.onSelectNearbyEntityList(nullptr); },
         {}},
        {"geofence",
         [](auto& t, auto&) { t.geofence_.onGeofenceTriggered(12, "gate-A"); },
         {"onVelnoraGeofenceEvent(12, gate-A)"}},
        {"campaign event",
         [](auto& t, auto&) { t.marketing_.onMarketingEvent(12, "t1", "c9"); },
         {"onVelnoraMarketingEvent(12, t1, c9)"}},
        {"alert event",
         [](auto& t, auto&) { t.alert_.onAlertEvent(12, "t2", "a5"); },
         {"onVelnoraAlertEvent(12, t2, a5)"}},
        {"alert ids that are not UTF-8",
         [](auto& t, auto&) { t.alert_.onAlertEvent(12, std::string("t\xff"), "a5"); },
         {"onVelnoraAlertEvent(12, t\xEF\xBF\xBD, a5)"}},
        {"content request answered",
         [](auto& t, auto& log) {
             // The reply lives on this lambda's stack, so the answer has to come before
             // onMarketingContentRequest returns. As it shares the log with the events entry, the
             // expected lines also fix the order: the event first, then the answer.
             RecordingMarketingReply reply(log);
             t.marketing_.onMarketingContentRequest(12, &reply);
         },
         {"onVelnoraMarketingEvent(12)", "onMarketingDataReady(12, true, {\"campaigns\":[]})"}},
        {"content request without content",
         [](auto& t, auto& log) {
             // Property 13 is given no content, so the reply must still be called, with false and
             // an empty text.
             RecordingMarketingReply reply(log);
             t.marketing_.onMarketingContentRequest(13, &reply);
         },
         {"onVelnoraMarketingEvent(13)", "onMarketingDataReady(13, false, )"}},
    };
    // Nothing waits between raising an event and reading the log. An adapter that moved its
    // delivery to a queue could fail here, as its line might not be written yet.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CallLog log;
        VLBridgeServices::install(std::make_shared<RecordingBridgeServices>(log));
        auto api = std::make_shared<RecordingEventsApi>(log);
        // Content exists for property 12 alone, which is what separates the two content request
        // cases: 12 is answered with true and this text, 13 with false.
        api->setContent(12, "{\"campaigns\":[]}");
        BridgeVelnoraCoreSyncApiEvents::install(api);
        c.raise(*this, log);
        EXPECT_EQ(log.lines(), c.expected);
    }
}

// No double is installed, so there is no SDK to ask for content. The adapter has to answer by
// itself, with false and an empty text, and does not leave the request open.
TEST_F(VLEventAdaptersTest, WithoutTheSdkEntriesAContentRequestIsStillAnsweredWithNoContent) {
    CallLog log;
    RecordingMarketingReply reply(log);
    marketing_.onMarketingContentRequest(5, &reply);
    // A null reply leaves nobody to answer: the call must simply return, and the log keeps the
    // single line of the call before it.
    marketing_.onMarketingContentRequest(5, nullptr);
    EXPECT_EQ(log.lines(), (Lines{"onMarketingDataReady(5, false, )"}));
}

}  // namespace
}  // namespace Velnora

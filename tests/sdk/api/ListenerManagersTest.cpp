// The twelve listener managers of the public API: the kept values at first and after a notification, the
// registration rules (duplicates, removal of the first identical entry), changes made by listeners during a
// notification, the heading kept as a float, and the nearby-properties set.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sdk/api/listeners/AppForegroundBackgroundObserversManager.h"
#include "sdk/api/listeners/FusedUserHeadingChangeListenerManager.h"
#include "sdk/api/listeners/MissingSensorObserversManager.h"
#include "sdk/api/listeners/NearbyPropertiesListenersManager.h"
#include "sdk/api/listeners/PhoneHeadingAccuracyChangeListenerManager.h"
#include "sdk/api/listeners/PhoneHeadingChangeListenerManager.h"
#include "sdk/api/listeners/PositionAnimationListenersManager.h"
#include "sdk/api/listeners/PositionChangeListenersManager.h"
#include "sdk/api/listeners/PositionVisibilityListenersManager.h"
#include "sdk/api/listeners/PropertyCompletionListenerManager.h"
#include "sdk/api/listeners/UserHeadingChangeListenerManager.h"
#include "sdk/api/listeners/ValidBlueDotCallbackListenerManager.h"

namespace Velnora {
namespace {

using Lines = std::vector<std::string>;
using Ids = std::set<int64_t>;

// The comma goes in once `out` is longer than its opening brace, so an empty set gives "{}" and
// {2,1} gives "{1,2}". The ascending order of std::set makes the text independent of insertion
// order, which lets the tests compare whole strings.
std::string text(const Ids& ids) {
    std::string out = "{";
    for (const int64_t id : ids) out += (out.size() > 1 ? "," : "") + std::to_string(id);
    return out + "}";
}

// One listener of every kind: each call appends "<label>" (and the nearby ids) to a shared log, then runs
// `during` once if set.
class Recorder final : public PositionChangeListener,
                       public PositionAnimationListener,
                       public PositionVisibilityListener,
                       public PhoneHeadingChangeListener,
                       public UserHeadingChangeListener,
                       public FusedUserHeadingChangeListener,
                       public PhoneHeadingAccuracyChangeListener,
                       public ValidBlueDotCallbackListener,
                       public PropertyCompletionListener,
                       public NearbyPropertiesListener,
                       public MissingSensorsListener,
                       public AppForegroundBackgroundListener {
  public:
    // Keeps a reference to `log`, not a copy, so the log must outlive the recorder and whatever
    // manager still holds it.
    Recorder(Lines& log, std::string label) : log_(log), label_(std::move(label)) {}

    // Lets a test change registrations from inside a notification. `hit` empties it before running
    // it, so it has to be set again for a second run.
    std::function<void()> during;
    // Kept as a double so that a test can see whether a manager narrowed the heading on its way to
    // the listener.
    double lastHeading = 0.0;

    void onPositionChange(const std::shared_ptr<VLPosition>&) override { hit(""); }
    void onPositionAnimation(const std::shared_ptr<VLPosition>&, bool) override { hit(""); }
    void setPositionVisibility(bool) override { hit(""); }
    // The three heading callbacks share `heading`, which stores the value before `hit`, so a
    // `during` function would already see the new `lastHeading`.
    void onPhoneHeadingChanged(double headingRad) override { heading(headingRad); }
    void onUserHeadingChanged(double headingRad) override { heading(headingRad); }
    void onFusedUserHeadingChanged(double headingRad) override { heading(headingRad); }
    void onPhoneHeadingAccuracyChanged(VLConfidence) override { hit(""); }
    void onValidBlueDotStateChange(EnumValidBlueDotError) override { hit(""); }
    void onCompletion(int64_t) override { hit(""); }
    // The text added here starts with a space. ChangesMadeDuringANotificationCountFromTheNextOne
    // cuts log lines at the first space to get the bare label back, so labels themselves must not
    // contain one.
    void addNearbyProperties(const Ids& ids) override { hit(" add " + text(ids)); }
    void removeNearbyProperties(const Ids& ids) override { hit(" remove " + text(ids)); }
    void sensorNotAvailable(EnumSensorType) override { hit(""); }
    void onAppForeground() override { hit(" foreground"); }
    void onAppBackground() override { hit(" background"); }

  private:
    void heading(double headingRad) {
        lastHeading = headingRad;
        hit("");
    }
    void hit(const std::string& what) {
        // One line per call, written before `during` runs, so the log shows the call order even
        // when `during` changes the registrations.
        log_.push_back(label_ + what);
        // std::exchange empties the member first and then calls the old function from a temporary.
        // A nested call to this recorder would therefore find `during` empty and not run it again.
        if (during) std::exchange(during, nullptr)();
    }

    Lines& log_;
    std::string label_;
};

using RecorderPtr = std::shared_ptr<Recorder>;

// How one manager is driven: register, remove, notify, and its kept value as text (empty: keeps none).
struct ManagerCase {
    // More than a trace label: the duplicates test compares it with "nearby" and "foreground" to
    // choose the expected log text, so those two names must match the ones given in `allManagers`.
    std::string name;
    std::function<void(const RecorderPtr&)> add;
    std::function<void(const RecorderPtr&)> remove;
    std::function<void()> notify;
    std::function<void()> reset;
    // For a manager without a kept value this returns "", which equals the default of the two
    // expected texts below, so the same checks run over all cases without a special branch.
    std::function<std::string()> kept;
    std::string keptAtFirst;
    std::string keptAfterNotify;
};

// std::to_string prints six decimals, so 0.5 becomes "0.500000". "absent" keeps a missing value
// distinct from a heading of zero, which would read "0.000000".
std::string text(std::optional<float> value) { return value ? std::to_string(*value) : "absent"; }

// Hides the manager's type behind std::function so that one loop can drive managers with no common
// base. `Manager` is named explicitly by the caller, because it cannot be deduced from the lambdas
// passed for `notify` and `kept`.
template <typename Manager>
ManagerCase managerCase(std::string name, std::function<void(Manager&)> notify,
                        std::function<std::string(Manager&)> kept = nullptr, std::string keptAtFirst = "",
                        std::string keptAfterNotify = "") {
    ManagerCase c;
    c.name = std::move(name);
    // Recorder derives from all the listener interfaces, so its pointer converts to whichever one
    // this manager takes. Adding and removing go through the same conversion, so the same recorder
    // gives the same listener address both times.
    c.add = [](const RecorderPtr& r) { Manager::shared().addDelegate(r); };
    c.remove = [](const RecorderPtr& r) { Manager::shared().removeDelegate(r); };
    c.notify = [notify] { notify(Manager::shared()); };
    c.reset = [] { Manager::resetForTesting(); };
    // `kept` is empty by default, and calling an empty std::function throws, hence the test before
    // the call.
    c.kept = [kept]() -> std::string { return kept ? kept(Manager::shared()) : ""; };
    c.keptAtFirst = std::move(keptAtFirst);
    c.keptAfterNotify = std::move(keptAfterNotify);
    return c;
}

const std::shared_ptr<VLPosition>& position() {
    // Made once and shared by all calls, because the position case compares pointers: a new object
    // with equal coordinates would be reported as "another object".
    static const auto value = std::make_shared<VLPosition>(
        std::make_shared<VLZone>(1, 2, 3), std::make_shared<VLMercator>(4, 5, 0), 1.5, 2.5, 100);
    return value;
}

// Builds new cases at each call. They hold functions and expected texts but no manager state, so
// `resetAll` can build a list just to run its resets while a test works with another.
std::vector<ManagerCase> allManagers() {
    return {
        managerCase<PositionChangeListenersManager>(
            "position", [](auto& m) { m.onPositionChange(position()); },
            [](auto& m) -> std::string {
                const auto kept = m.getPosition();
                // Compares shared_ptr identity, not coordinates: the manager has to hand back the
                // very object it was given.
                return !kept ? "absent" : kept == position() ? "the position" : "another object";
            },
            "absent", "the position"),
        managerCase<PositionAnimationListenersManager>(
            "animation", [](auto& m) { m.onPositionAnimation(position(), true); }),
        managerCase<PositionVisibilityListenersManager>(
            "visibility", [](auto& m) { m.setPositionVisibility(true); },
            [](auto& m) -> std::string {
                // The first value expected of this case is "false", not "absent": visibility is
                // known before the first notification, unlike the position and the headings.
                const auto kept = m.getPositionVisiblity();
                return !kept ? "absent" : *kept ? "true" : "false";
            },
            "false", "true"),
        managerCase<PhoneHeadingChangeListenerManager>(
            "phone heading", [](auto& m) { m.onPhoneHeadingChanged(0.5); },
            [](auto& m) { return text(m.getPhoneHeading()); }, "absent", "0.500000"),
        managerCase<UserHeadingChangeListenerManager>(
            "user heading", [](auto& m) { m.onUserHeadingChanged(0.5); },
            [](auto& m) { return text(m.getUserHeading()); }, "absent", "0.500000"),
        managerCase<FusedUserHeadingChangeListenerManager>(
            "fused heading", [](auto& m) { m.onFusedUserHeadingChanged(0.5); },
            [](auto& m) { return text(m.getFusedUserHeading()); }, "absent", "0.500000"),
        managerCase<PhoneHeadingAccuracyChangeListenerManager>(
            "heading accuracy", [](auto& m) { m.onPhoneHeadingAccuracyChanged(VLConfidence::high); },
            [](auto& m) {
                // Written as the enum's number, so the expected "0" and "3" also pin the numeric
                // values of the confidence levels.
                return std::to_string(static_cast<int64_t>(m.getLastKnownPhoneHeadingAccuracy()));
            },
            "0", "3"),
        managerCase<ValidBlueDotCallbackListenerManager>(
            "valid blue dot",
            [](auto& m) { m.onValidBlueDotStateChange(EnumValidBlueDotError::missingBarometer); },
            [](auto& m) { return std::to_string(static_cast<int64_t>(m.getValidBlueDotStatus())); }, "400",
            "30"),
        managerCase<PropertyCompletionListenerManager>("completion", [](auto& m) { m.onCompletion(7); }),
        managerCase<NearbyPropertiesListenersManager>(
            "nearby", [](auto& m) { m.addNearbyProperties({9}); },
            [](auto& m) { return text(m.getNearbyProperties()); }, "{}", "{9}"),
        managerCase<MissingSensorObserversManager>(
            "missing sensor", [](auto& m) { m.notifyValueChanged(EnumSensorType::barometer); }),
        managerCase<AppForegroundBackgroundObserversManager>("foreground",
                                                             [](auto& m) { m.notifyForeground(); }),
    };
}

// The managers are reached through `shared()` and outlive a single test, so their listeners and
// kept values would carry over into the next test without the resets on both sides.
class ListenerManagersTest : public ::testing::Test {
  protected:
    void SetUp() override { resetAll(); }
    // Runs before the fixture and its `log_` are destroyed. Recorders left in a manager refer to
    // that log, so they have to be dropped here.
    void TearDown() override { resetAll(); }
    static void resetAll() {
        for (const ManagerCase& c : allManagers()) c.reset();
    }

    RecorderPtr recorder(const std::string& label) { return std::make_shared<Recorder>(log_, label); }
    // The labels one notification reaches.
    Lines notified(const ManagerCase& c) {
        log_.clear();
        c.notify();
        // Returns a copy, so a result taken earlier stays as it was when the next call clears the
        // log.
        return log_;
    }

    Lines log_;
};

TEST_F(ListenerManagersTest, KeptValuesStartAtTheirFirstValueAndAreStoredEvenWithoutListeners) {
    const auto cases = allManagers();
    // Guards the list itself: the loops below would pass without a word if a manager were dropped
    // from `allManagers`.
    ASSERT_EQ(cases.size(), 12u);
    for (const ManagerCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.kept(), c.keptAtFirst);
        // No listener is registered here, so the new value must come from the notification itself
        // and not from a delivery.
        c.notify();
        EXPECT_EQ(c.kept(), c.keptAfterNotify);
        // Shows that a reset restores the first value, which the other tests rely on for a known
        // start.
        c.reset();
        EXPECT_EQ(c.kept(), c.keptAtFirst);
    }
}

TEST_F(ListenerManagersTest, DuplicatesAreCalledPerEntryAndRemovalTakesTheFirstIdenticalEntryOnly) {
    for (const ManagerCase& c : allManagers()) {
        SCOPED_TRACE(c.name);
        // Two kinds of recorder add text to the label for the notification used here: "a" becomes
        // "a add {9}" for nearby and "a foreground" for the foreground case.
        const auto suffix = [&](const std::string& label) {
            return c.name == "nearby"       ? label + " add {9}"
                   : c.name == "foreground" ? label + " foreground"
                                            : label;
        };
        const RecorderPtr a = recorder("a");
        const RecorderPtr b = recorder("b");
        const RecorderPtr stranger = recorder("stranger");
        c.notify();  // a kept value from before the registrations is not told to them
        // Starts from an empty log, so the check after the three registrations sees just what
        // registering itself would cause.
        log_.clear();
        c.add(a);
        c.add(b);
        c.add(a);
        EXPECT_TRUE(log_.empty());
        // The same listener twice means two entries, called in registration order: a, b, a.
        EXPECT_EQ(notified(c), (Lines{suffix("a"), suffix("b"), suffix("a")}));
        // Removing a listener that was never added must leave the entries alone; the next check
        // would show a loss.
        c.remove(stranger);
        c.remove(a);
        // From a, b, a the first `a` goes, leaving b, a. Taking the last one instead would leave
        // a, b, and dropping both would leave b.
        EXPECT_EQ(notified(c), (Lines{suffix("b"), suffix("a")}));
        c.remove(a);
        EXPECT_EQ(notified(c), (Lines{suffix("b")}));
        // No entry for `a` is left by now, so this repeats the harmless removal, this time for a
        // listener that was once registered.
        c.remove(a);
        c.remove(b);
        EXPECT_TRUE(notified(c).empty());
        c.reset();
    }
}

TEST_F(ListenerManagersTest, ChangesMadeDuringANotificationCountFromTheNextOne) {
    for (const ManagerCase& c : allManagers()) {
        SCOPED_TRACE(c.name);
        const RecorderPtr self = recorder("self");
        const RecorderPtr victim = recorder("victim");
        const RecorderPtr remover = recorder("remover");
        const RecorderPtr late = recorder("late");
        // `self` removes itself and adds `late`; `remover` removes `victim`, which comes after it.
        self->during = [&] {
            // Changes the list while the manager is still going through it, at the entry being
            // called.
            c.remove(self);
            c.add(late);
        };
        remover->during = [&] { c.remove(victim); };
        c.add(self);
        c.add(remover);
        c.add(victim);
        // `during` is spent after this first notification, so the second one shows the changed
        // list and makes no further changes.
        Lines first = notified(c);
        Lines second = notified(c);
        for (Lines* lines : {&first, &second}) {
            // "self add {9}" becomes "self". A label without a space stays whole, since find gives
            // npos and substr then takes the full string.
            for (std::string& line : *lines) line = line.substr(0, line.find(' '));
        }
        // `victim` is still called although `remover` took it out just before, and `late` is not
        // called although it was already added.
        EXPECT_EQ(first, (Lines{"self", "remover", "victim"}));
        // `self` and `victim` are gone, and `late` follows `remover` because new entries go to the
        // end.
        EXPECT_EQ(second, (Lines{"remover", "late"}));
        c.reset();
    }
}

TEST_F(ListenerManagersTest, HeadingsReachListenersAsTheDoubleAndAreKeptAsTheNearestFloat) {
    constexpr double kHeading = 0.1;  // not a float: the two differ
    // Without a real difference between the float and the double, the two checks at the end could
    // not tell them apart.
    ASSERT_NE(static_cast<double>(static_cast<float>(kHeading)), kHeading);
    struct Case {
        const char* name;
        std::function<void(const RecorderPtr&)> add;
        std::function<void()> notify;
        // Returns the float itself, not text as in ManagerCase: with six decimals both 0.1 and its
        // nearest float would print as "0.100000".
        std::function<std::optional<float>()> kept;
    };
    const Case cases[] = {
        {"phone", [](const RecorderPtr& r) { PhoneHeadingChangeListenerManager::shared().addDelegate(r); },
         [] { PhoneHeadingChangeListenerManager::shared().onPhoneHeadingChanged(kHeading); },
         [] { return PhoneHeadingChangeListenerManager::shared().getPhoneHeading(); }},
        {"user", [](const RecorderPtr& r) { UserHeadingChangeListenerManager::shared().addDelegate(r); },
         [] { UserHeadingChangeListenerManager::shared().onUserHeadingChanged(kHeading); },
         [] { return UserHeadingChangeListenerManager::shared().getUserHeading(); }},
        {"fused",
         [](const RecorderPtr& r) { FusedUserHeadingChangeListenerManager::shared().addDelegate(r); },
         [] { FusedUserHeadingChangeListenerManager::shared().onFusedUserHeadingChanged(kHeading); },
         [] { return FusedUserHeadingChangeListenerManager::shared().getFusedUserHeading(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecorderPtr r = recorder(c.name);
        c.add(r);
        c.notify();
        // An exact comparison on purpose: a pass through float on the way to the listener would
        // change the value and fail here.
        EXPECT_EQ(r->lastHeading, kHeading);
        EXPECT_EQ(c.kept(), static_cast<float>(kHeading));
    }
}

TEST_F(ListenerManagersTest, NearbyListenersReceiveTheIdsAsPassedWhileTheSetFollowsTheChanges) {
    auto& nearby = NearbyPropertiesListenersManager::shared();
    // The manager holds the sole remaining pointer to this recorder, so the log lines below also
    // show that registration keeps a listener alive.
    nearby.addDelegate(recorder("l"));
    nearby.addNearbyProperties({1, 2});
    nearby.addNearbyProperties({2, 3});
    EXPECT_EQ(nearby.getNearbyProperties(), (Ids{1, 2, 3}));
    // 4 was never in the set: removing it changes nothing there, yet the listener is still told
    // about it.
    nearby.removeNearbyProperties({3, 4});
    EXPECT_EQ(nearby.getNearbyProperties(), (Ids{1, 2}));
    // The ids are not reduced to real changes: 2 is announced again in the second call though
    // already known, and 4 is announced as removed.
    EXPECT_EQ(log_, (Lines{"l add {1,2}", "l add {2,3}", "l remove {3,4}"}));
}

TEST_F(ListenerManagersTest, ValidBlueDotErrorTypeAsksTheEngineNotTheKeptState) {
    auto& blueDot = ValidBlueDotCallbackListenerManager::shared();
    blueDot.onValidBlueDotStateChange(EnumValidBlueDotError::unreliableData);
    EXPECT_EQ(blueDot.getValidBlueDotStatus(), EnumValidBlueDotError::unreliableData);
    // No engine runs in this process: the bridge answers no error.
    EXPECT_EQ(blueDot.getValidBlueDotErrorType(), EnumValidBlueDotError::noError);
}

TEST_F(ListenerManagersTest, BackgroundMovesReachEachListenerInOrder) {
    auto& appState = AppForegroundBackgroundObserversManager::shared();
    appState.addDelegate(recorder("a"));
    appState.addDelegate(recorder("b"));
    appState.notifyBackground();
    appState.notifyForeground();
    // Both listeners hear of the background move before either hears of the foreground one, in
    // registration order each time.
    EXPECT_EQ(log_, (Lines{"a background", "b background", "a foreground", "b foreground"}));
}

}  // namespace
}  // namespace Velnora

/*
 * Checks that the builder and the state it builds record which sensor types a listener wants.
 * Setters chain on one Builder, and build() turns the collected flags and the listener into a
 * state that answers contains() and getSensorTypes(). The types form a set, and a listener is
 * required while flags are optional.
 */
#include "engine/data-sources/sensors/SensorDataListeningState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/data-sources/sensors/SensorData.h"

namespace VelnoraCpp {
namespace {

// Ignores its samples, since these tests need only the listener's address.
class NullListener : public IRawSensorListener {
  public:
    void onRawSensorData(const SensorData&) override {}
    bool isBeingDestroyed() const override { return false; }
};

using Builder = SensorDataListeningState::Builder;

TEST(SensorDataListeningStateTest, EachBuilderFlagRequestsItsSensorType) {
    struct Case {
        const char* name;
        // Takes and returns a reference so the chain stays on one builder. The lambdas spell out
        // their return type because a deduced one would return a copy.
        std::function<Builder&(Builder&)> set;
        Common::SensorType type;
    };
    const Case cases[] = {
        {"accelerometer", [](Builder& b) -> Builder& { return b.setAccelerometer(); }, Common::ACCELEROMETER},
        {"gyroscope", [](Builder& b) -> Builder& { return b.setGyroscope(); }, Common::GYROSCOPE},
        {"magnetometer", [](Builder& b) -> Builder& { return b.setMagnetometer(); }, Common::MAGNETOMETER},
        {"gravity", [](Builder& b) -> Builder& { return b.setGravity(); }, Common::GRAVITY},
        {"barometer", [](Builder& b) -> Builder& { return b.setBarometer(); }, Common::BAROMETER},
        {"smooth accelerometer", [](Builder& b) -> Builder& { return b.setSmoothAccelerometer(); },
         Common::SMOOTH_ACCELEROMETER},
        {"smooth gravity", [](Builder& b) -> Builder& { return b.setSmoothGravity(); },
         Common::SMOOTH_GRAVITY},
    };
    NullListener listener;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Builder builder;
        const SensorDataListeningState state = c.set(builder.setListener(&listener)).build();
        EXPECT_EQ(state.getRawSensorListener(), &listener);
        // A size of one together with contains() proves that the flag requested its own type and
        // no other.
        EXPECT_EQ(state.getSensorTypes().size(), 1u);
        EXPECT_TRUE(state.contains(c.type));
    }
}

TEST(SensorDataListeningStateTest, AllFlagsGiveSevenTypesAndNoFlagNone) {
    NullListener listener;
    const SensorDataListeningState all = Builder()
                                             .setListener(&listener)
                                             .setAccelerometer()
                                             .setGyroscope()
                                             .setMagnetometer()
                                             .setGravity()
                                             .setBarometer()
                                             .setSmoothAccelerometer()
                                             .setSmoothGravity()
                                             .build();
    // Seven entries, with each of the seven types found below, leave no room for a duplicate or an
    // unexpected type.
    EXPECT_EQ(all.getSensorTypes().size(), 7u);
    for (const Common::SensorType type :
         {Common::ACCELEROMETER, Common::GYROSCOPE, Common::MAGNETOMETER, Common::BAROMETER, Common::GRAVITY,
          Common::SMOOTH_ACCELEROMETER, Common::SMOOTH_GRAVITY}) {
        EXPECT_TRUE(all.contains(type)) << type;
    }
    // A listener without flags is a valid state that asks for nothing.
    const SensorDataListeningState none = Builder().setListener(&listener).build();
    EXPECT_TRUE(none.getSensorTypes().empty());
    EXPECT_EQ(none.getRawSensorListener(), &listener);
}

TEST(SensorDataListeningStateTest, TypesAddedByHandFormASet) {
    NullListener listener;
    SensorDataListeningState state(&listener);
    EXPECT_TRUE(state.getSensorTypes().empty());
    state.addSensorType(Common::GYROSCOPE);
    // The second add of the same type must leave the size at one.
    state.addSensorType(Common::GYROSCOPE);
    EXPECT_EQ(state.getSensorTypes().size(), 1u);
    EXPECT_TRUE(state.contains(Common::GYROSCOPE));
    EXPECT_FALSE(state.contains(Common::ACCELEROMETER));
}

TEST(SensorDataListeningStateTest, BuildingWithoutAListenerIsStoppedInDebugBuilds) {
    // This style runs the death test in a freshly started process, not just a fork, which matters
    // when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In debug builds the statement must die with this message; with NDEBUG defined it is simply
    // executed and no death is expected.
    EXPECT_DEBUG_DEATH(Builder().setAccelerometer().build(),
                       "SensorDataListeningState: Listener must be set");
}

}  // namespace
}  // namespace VelnoraCpp

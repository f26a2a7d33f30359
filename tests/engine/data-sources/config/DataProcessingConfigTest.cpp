/*
 * Checks the configuration that says which sources and processing steps run, and the builder that
 * makes it. A helper flattens the switches into one list, which lets one test compare default
 * values and another pair each setter with its switch by position. The remaining tests cover the
 * builder's single use, the difference between no UUID list and an empty one, and the independence
 * of copies. A configuration is obtained by chaining setters and then calling build, which hands
 * over ownership through a unique_ptr.
 */
#include "engine/data-sources/config/DataProcessingConfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data-processing/wireless-rss/RssConstants.h"

namespace VelnoraCpp {
namespace {

// Every switch of a configuration, in one list, so tests can check that exactly the expected ones are on.
std::vector<bool> allSwitches(const DataProcessingConfig& c) {
    // The order here must match the setter list in EverySetterOfTheBuilderSetsItsOwnSwitchOnly,
    // which pairs the two by index. A new switch has to be added at the same position in both.
    return {c.sourceGpsCellular,
            c.sourceWifiConnectivity,
            c.sourceWifiRss,
            c.sourceBleRss,
            c.sourceSensors,
            c.sourceAdvertiseBleAdHoc,
            c.sourceListenBleAdHoc,
            c.isSmoothWifiRss(),
            c.isSmoothBleRss(),
            c.isProcessWifiRssLocation(),
            c.isProcessBleRssLocation(),
            c.isProcessGpsCellular(),
            c.isProcessBeaconProximity(),
            c.isProcessBleAdHoc(),
            c.isProcessWifiConnectivity(),
            c.isProcessIndoorOutdoor(),
            c.isProcessBarometerLandmark(),
            c.isProcessDeadReckoning(),
            c.isProcessMagFingerprinting()};
}

TEST(DataProcessingConfigTest, DefaultIsTheEmptyZoneWithEverySwitchOff) {
    const DataProcessingConfig config;
    EXPECT_EQ(config.getPropertyId(), -1);
    EXPECT_EQ(config.getBuildingId(), -1);
    EXPECT_EQ(config.getFloorId(), -1);
    for (bool on : allSwitches(config)) EXPECT_FALSE(on);
    EXPECT_FALSE(config.bleProximityUUIDs.has_value());
    // The interval has a usable default although its source is off, so turning the source on does
    // not require setting it.
    EXPECT_EQ(config.sourceGpsCellularInterval, 1000);
    EXPECT_EQ(config.getBleRssUpdateIntervalMs(), RssConstants::BLE.update_interval_ms);
    EXPECT_EQ(config.getWifiRssUpdateIntervalMs(), RssConstants::WIFI.update_interval_ms);
    EXPECT_EQ(RssConstants::BLE.min_rss_th, -110.0f);
    EXPECT_EQ(RssConstants::WIFI.min_rss_th, -100.0f);
}

TEST(DataProcessingConfigTest, EverySetterOfTheBuilderSetsItsOwnSwitchOnly) {
    using Builder = DataProcessingConfig::Builder;
    // Pointers to members of one common type, so that a single loop can call each setter. Entry i
    // must be the setter of switch i in allSwitches: setSourceSensors, for example, is entry 4, as
    // is sourceSensors there.
    const std::vector<Builder& (Builder::*)(bool)> setters = {&Builder::setSourceGpsCellular,
                                                              &Builder::setSourceWifiConnectivity,
                                                              &Builder::setSourceWifiRss,
                                                              &Builder::setSourceBleRss,
                                                              &Builder::setSourceSensors,
                                                              &Builder::setSourceAdvertiseBleAdHoc,
                                                              &Builder::setSourceListenBleAdHoc,
                                                              &Builder::setSmoothWifiRss,
                                                              &Builder::setSmoothBleRss,
                                                              &Builder::setProcessWifiRssLocation,
                                                              &Builder::setProcessBleRssLocation,
                                                              &Builder::setProcessGpsCellular,
                                                              &Builder::setProcessBeaconProximity,
                                                              &Builder::setProcessBleAdHoc,
                                                              &Builder::setProcessWifiConnectivity,
                                                              &Builder::setProcessIndoorOutdoor,
                                                              &Builder::setProcessBarometerLandmark,
                                                              &Builder::setProcessDeadReckoning,
                                                              &Builder::setProcessMagFingerprinting};
    // Stops before the loop if only one of the two lists was extended, since switches[i] would
    // then no longer belong to setters[i].
    ASSERT_EQ(setters.size(), allSwitches(DataProcessingConfig()).size());
    for (size_t i = 0; i < setters.size(); ++i) {
        SCOPED_TRACE(i);
        // A fresh builder for each setter: build uses a builder up, and a switch left on from an
        // earlier round would hide a wrong one.
        Builder builder;
        const std::unique_ptr<DataProcessingConfig> config = (builder.*setters[i])(true).build();
        ASSERT_NE(config, nullptr);
        const std::vector<bool> switches = allSwitches(*config);
        // Exactly one switch may be on. With i = 4 only sourceSensors is true, so a setter that
        // writes a neighbour's switch fails at two positions.
        for (size_t j = 0; j < switches.size(); ++j) EXPECT_EQ(switches[j], i == j) << j;
    }
}

TEST(DataProcessingConfigTest, BuilderChainsZoneIntervalAndUuidsAndIsUsedOnce) {
    DataProcessingConfig::Builder builder;
    builder.setPropertyId(3).setBuildingId(4).setFloorId(5).setSourceGpsCellularInterval(5000);
    builder.setBleProximityUUIDs({"a", "b"}).setBleProximityUUIDs({});
    std::unique_ptr<DataProcessingConfig> config = builder.build();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getPropertyId(), 3);
    EXPECT_EQ(config->getBuildingId(), 4);
    EXPECT_EQ(config->getFloorId(), 5);
    EXPECT_EQ(config->sourceGpsCellularInterval, 5000);
    // The second list replaces the first; an empty list is a list, not the absence of one.
    ASSERT_TRUE(config->bleProximityUUIDs.has_value());
    EXPECT_TRUE(config->bleProximityUUIDs->empty());

    // Used up: further setters do nothing and a second build hands out nothing.
    builder.setSourceSensors(true);
    // Calling a setter on a used builder must not crash either, so callers have to check the
    // result of build for null, not the setters.
    EXPECT_EQ(builder.build(), nullptr);
}

TEST(DataProcessingConfigTest, CopiesOwnTheirUuidListAndSerialiseOnlyTheZone) {
    std::unique_ptr<DataProcessingConfig> config = DataProcessingConfig::Builder()
                                                       .setPropertyId(7)
                                                       .setSourceBleRss(true)
                                                       .setBleProximityUUIDs({"u"})
                                                       .build();
    // Copies only the DataSourceConfig part. The list must be duplicated, not shared: after "v" is
    // added to the original, the copy still holds just "u".
    DataSourceConfig copy = *config;
    config->bleProximityUUIDs->push_back("v");
    ASSERT_TRUE(copy.bleProximityUUIDs.has_value());
    EXPECT_EQ(*copy.bleProximityUUIDs, std::vector<std::string>{"u"});
    EXPECT_TRUE(copy.sourceBleRss);

    // The source switch and the UUIDs set above do not appear, so a configuration cannot be
    // restored in full from this text.
    EXPECT_EQ(config->serialize(), R"({"pId":7,"bId":-1,"fId":-1})");
}

}  // namespace
}  // namespace VelnoraCpp

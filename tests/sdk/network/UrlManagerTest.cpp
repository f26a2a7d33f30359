/*
 * Checks the URLs built for request types, uploads and single endpoints in each server
 * environment. The fixture installs roots that all differ, select() sets the two debug switches,
 * and the tests compare whole strings, so a wrong root, version or path shows up at once. Roots
 * and switches are shared state outside the VLUrlManager object, which is why one object can be
 * kept while the environment changes under it. With both switches on, staging wins over testing.
 * The last test leaves the installed roots for the defaults and also covers how key values are
 * masked for logs.
 */
#include <gtest/gtest.h>

#include <string>

#include "sdk/network/VLRequestType.h"
#include "sdk/network/VLUrlManager.h"
#include "tests/sdk/network/NetworkTestSupport.h"

namespace Velnora {
namespace {

// Distinct roots for every server, so that each URL shows which root it was built on.
VLServerRoots distinctRoots() {
    // Every root ends in a slash because the URLs are expected to be plain joins. The content
    // roots already contain api/ and get v1/ or v2/ after it, while the positioning, analytics and
    // calibration roots get v4.7/api/.
    VLServerRoots roots;
    roots.cmsProductionRoot = "https://cms/api/";
    roots.cmsStagingRoot = "https://cms-s/api/";
    roots.cmsTestingRoot = "https://cms-t/api/";
    roots.productionPositioningRoot = "https://p/";
    roots.productionAnalyticsRoot = "https://a/";
    roots.productionCalibrationRoot = "https://c/";
    // Outside production a single root serves positioning, analytics and calibration alike, so
    // staging and testing need one entry each where production has three.
    roots.stagingRoot = "https://s/";
    roots.testingRoot = "https://t/";
    // There is no staging entry for filter data: the tables below expect staging to use the
    // production root together with the ICON_KEY name.
    roots.productionFilterDataRoot = "https://f/api/v1/";
    roots.testingFilterDataRoot = "https://f-t/api/v1/";
    roots.publicIconKeyName = "ICON_KEY";
    roots.testingKeyName = "TEST_KEY";
    return roots;
}

// The value both means that the two switches are on together. It is not a fourth environment, and
// its expected URLs equal those of staging.
enum class Env { production, staging, testing, both };

class UrlManagerTest : public test::NetworkTest {
  protected:
    // The distinct roots go in after the base set-up, so nothing done there can replace them.
    void SetUp() override {
        NetworkTest::SetUp();
        VLUrlManager::setServerRoots(distinctRoots());
    }
    // Writes both switches on each call, so nothing is left from the previous selection. Going
    // from both to production, for example, turns the two of them off.
    static void select(Env env) {
        VLSettingUtils::shared()->setDebugStageEnvironment(env == Env::staging || env == Env::both);
        VLSettingUtils::shared()->setDebugTestEnvironment(env == Env::testing || env == Env::both);
    }
};

// Crosses 22 request types with four switch settings, which makes 88 URLs, and checks the
// conversion from raw values on the way.
TEST_F(UrlManagerTest, EveryRequestTypeHasItsUrlInEveryEnvironment) {
    struct Case {
        VLRequestType type;
        std::string root;  // "P" positioning root, "C1"/"C2" content root v1/v2, "" none
        std::string path;
    };
    // Placeholders such as $0, $1 and $year are expected unchanged: getUrl returns a template and
    // does not fill it in.
    const Case cases[] = {
        {VLRequestType::propertyInfo, "P", "MapData/PropertyList/"},
        {VLRequestType::propertyData, "P", "MapData/PropertyFiles/"},
        {VLRequestType::buildingData, "P", "MapData/BuildingFiles/"},
        {VLRequestType::buildingListFiles, "P", "MapData/BuildingListFiles/"},
        {VLRequestType::propertyMetaData, "C1", "cms/property/"},
        {VLRequestType::propertyMetaDataBatch, "C1", "cms/properties?properties="},
        {VLRequestType::categoryGlobalSearch, "C1", "cms/search?properties="},
        {VLRequestType::propertyEntities, "C1", "cms/property/$0/building/$1"},
        {VLRequestType::CMSCategoriesForProperty, "C1", "cms/property/"},
        {VLRequestType::CMSCampaignsForProperty, "C2", "notify/campaign/"},
        {VLRequestType::CMSCampaignImageBaseUrl, "", ""},
        {VLRequestType::propertyBulk, "C1", "cms/property/"},
        {VLRequestType::CMSLatestSyncIdForProperty, "C1", "cms/property/$0/sync"},
        {VLRequestType::categoryGlobal, "C1", "global/categories"},
        {VLRequestType::CMSCategoriesGlobal, "C1", "cms/categories/?properties="},
        {VLRequestType::CMSHolidays, "C1", "holidays?year=$year&country=$countryCode"},
        {VLRequestType::CMSAlerts, "C2", "alerts?mobile=true&propertyId=$0"},
        {VLRequestType::CMSLatestSyncIdForPropertyAlerts, "C2", "alerts/sync?mobile=true&propertyId=$0"},
        {VLRequestType::CMSEmergencyAlerts, "C2", "alerts/emergency?propertyIds=$0&status=ACTIVATED"},
        {VLRequestType::CMSEmergencyAlertsById, "C2", "alerts/emergency/?ids=$0&status=ACTIVATED"},
        {VLRequestType::CMSOnlineSearch, "C1", "search/keywords?property=$0"},
        {VLRequestType::CMSDestinationInstruction, "C1", "instructions/"},
    };
    // The positioning text already includes its version. The content text does not, because C1 and
    // C2 rows add v1/ or v2/ to the same root.
    struct Roots {
        Env env;
        std::string positioning, content, campaignImages;
    };
    const Roots environments[] = {
        {Env::production, "https://p/v4.7/api/", "https://cms/api/",
         "https://f/api/v1/storage?key=ICON_KEY&id="},
        {Env::staging, "https://s/v4.7/api/", "https://cms-s/api/",
         "https://f/api/v1/storage?key=ICON_KEY&id="},
        {Env::both, "https://s/v4.7/api/", "https://cms-s/api/", "https://f/api/v1/storage?key=ICON_KEY&id="},
        {Env::testing, "https://t/v4.7/api/", "https://cms-t/api/",
         "https://f-t/api/v1/storage?key=TEST_KEY&id="},
    };
    // One object serves all environments, so a URL that was fixed when the object was made would
    // fail from the second environment on.
    const VLUrlManager urls;
    for (const Roots& env : environments) {
        select(env.env);
        for (const Case& c : cases) {
            // Packs environment and type into one number for the failure message: testing is 2, so
            // a type with raw value 5 is traced as 205.
            SCOPED_TRACE(static_cast<int>(env.env) * 100 + static_cast<int>(c.type));
            std::string expected = env.campaignImages;
            if (c.root == "P") expected = env.positioning + c.path;
            if (c.root == "C1") expected = env.content + "v1/" + c.path;
            if (c.root == "C2") expected = env.content + "v2/" + c.path;
            EXPECT_EQ(urls.getUrl(c.type), expected);
            // The type answers for its raw value and nothing else.
            EXPECT_EQ(requestTypeFromRaw(static_cast<int64_t>(c.type)), c.type);
        }
        // The static route through ApplicableUrl must give the same text as getUrl does for its
        // own request type.
        EXPECT_EQ(ApplicableUrl::cmsCampaignImageBaseUrl(), env.campaignImages);
    }
    // Raw values that name no type give an empty optional, not a default type.
    EXPECT_FALSE(requestTypeFromRaw(22).has_value());
    EXPECT_FALSE(requestTypeFromRaw(-1).has_value());
}

// Production splits these URLs over three servers, while staging and testing send them all to one.
// The filer root follows its own rule and changes only for testing.
TEST_F(UrlManagerTest, UploadAndSingleUrlsGoToTheProductionServersOrTheEnvironmentsOne) {
    struct Case {
        Env env;
        std::string analytics, calibration, positioning, filer;
    };
    const Case cases[] = {
        {Env::production, "https://a/v4.7/api/", "https://c/v4.7/api/", "https://p/v4.7/api/",
         "https://f/api/v1/"},
        {Env::staging, "https://s/v4.7/api/", "https://s/v4.7/api/", "https://s/v4.7/api/",
         "https://f/api/v1/"},
        {Env::both, "https://s/v4.7/api/", "https://s/v4.7/api/", "https://s/v4.7/api/", "https://f/api/v1/"},
        {Env::testing, "https://t/v4.7/api/", "https://t/v4.7/api/", "https://t/v4.7/api/",
         "https://f-t/api/v1/"},
    };
    const VLUrlManager urls;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.env));
        select(c.env);
        EXPECT_EQ(urls.getAnalyticsUrl(1), c.analytics + "Analytics/PostAnalyticsPackage");
        EXPECT_EQ(urls.getAnalyticsUrl(2), c.analytics + "Analytics/PostAnalyticsSessionPackage");
        EXPECT_EQ(urls.getAnalyticsUrl(3), c.analytics + "MobileAnalytics/PostMobileAnalyticsPackage");
        EXPECT_EQ(urls.getAnalyticsUrl(4), c.calibration + "DataCapture/PostPackage");
        // Numbers outside 1 to 4 give an empty string, so a caller has to check for that before
        // sending.
        for (const int64_t other : {0, 5, -1}) EXPECT_EQ(urls.getAnalyticsUrl(other), "") << other;
        // The path begins with a small letter here and with a capital in the package URLs above.
        // The comparison is case-sensitive, so both spellings have to be kept.
        EXPECT_EQ(urls.getPostLivePositionUrl(), c.analytics + "analytics/PostUserLivePosition");
        EXPECT_EQ(urls.getPostUserFirebaseTokenUrl(), c.analytics + "firebase/PostUserFirebaseToken");
        EXPECT_EQ(urls.getDataCaptureURL(), c.positioning + "DataCapture/GetPackageById/?DataCaptureId=$0");
        EXPECT_EQ(urls.getForceUpdateCheckUrl(), c.positioning + "MapData/ForceUpdate?deviceType=2");
        EXPECT_EQ(urls.getRoot(VLUrlManager::EnumDataType::Positioning), c.positioning);
        EXPECT_EQ(urls.getFilerRoot(), c.filer);
        // Here the key remains a placeholder, unlike the campaign image URL, where the key name is
        // already filled in.
        EXPECT_EQ(urls.getFilerDataUrl(), c.filer + "storage?key=$key&id=$id");
    }
}

TEST_F(UrlManagerTest, ASwitchFlippedBetweenTwoCallsChangesTheNextUrl) {
    const VLUrlManager urls;
    // This test does not call select(), so its first expectations depend on both switches being
    // off after set-up.
    EXPECT_EQ(ApplicableUrl::currentEnvironment(), VLUrlManager::Environment::Production);
    EXPECT_EQ(urls.getCMSRoot("v2"), "https://cms/api/v2/");
    // Without an argument the content root uses v1.
    EXPECT_EQ(urls.getCMSRoot(), "https://cms/api/v1/");
    VLSettingUtils::shared()->setDebugTestEnvironment(true);
    EXPECT_EQ(ApplicableUrl::currentEnvironment(), VLUrlManager::Environment::Testing);
    EXPECT_EQ(urls.getUrl(VLRequestType::propertyInfo), "https://t/v4.7/api/MapData/PropertyList/");
    // The testing switch is still on at this point, so this step also proves that staging takes
    // precedence.
    VLSettingUtils::shared()->setDebugStageEnvironment(true);
    EXPECT_EQ(ApplicableUrl::currentEnvironment(), VLUrlManager::Environment::Staging);
    EXPECT_EQ(urls.getUrl(VLRequestType::propertyInfo), "https://s/v4.7/api/MapData/PropertyList/");
    VLSettingUtils::shared()->setDebugStageEnvironment(false);
    VLSettingUtils::shared()->setDebugTestEnvironment(false);
    EXPECT_EQ(urls.getUrl(VLRequestType::propertyInfo), "https://p/v4.7/api/MapData/PropertyList/");
}

TEST_F(UrlManagerTest, TheBuiltInKeyNamesAreTheDefaultsAndLoggedUrlsHideKeyValues) {
    // Drops the roots that SetUp installed; otherwise the expectations below would meet the
    // distinct ones.
    VLUrlManager::resetServerRootsForTesting();
    // The expected roots are read from a default-made VLServerRoots, so only the key names and the
    // path are spelled out here.
    const VLServerRoots defaults;
    EXPECT_EQ(VLUrlManager().cmsCampaignImageBaseUrl(),
              defaults.productionFilterDataRoot + "storage?key=GLYPH_STORE_VIEW_CODE&id=");
    VLSettingUtils::shared()->setDebugTestEnvironment(true);
    EXPECT_EQ(VLUrlManager().cmsCampaignImageBaseUrl(),
              defaults.testingFilterDataRoot + "storage?key=TRIMBOX_DOOR_PASS_ID&id=");

    struct Case {
        std::string url, logged;
    };
    // A value is masked up to the next & or #, for every key parameter and even when it is empty.
    // The name must match as a whole, so monkey=1 stays, and key= in the path is left alone
    // because it is not in the query.
    const Case cases[] = {
        {"https://f/api/v1/storage?key=SECRET&id=7", "https://f/api/v1/storage?key=***&id=7"},
        {"https://f/storage?id=7&key=SECRET", "https://f/storage?id=7&key=***"},
        {"https://f/storage?key=A&key=B#frag", "https://f/storage?key=***&key=***#frag"},
        {"https://f/storage?monkey=1&key=", "https://f/storage?monkey=1&key=***"},
        {"https://f/storage/key=SECRET", "https://f/storage/key=SECRET"},
        {"https://f/storage?id=7", "https://f/storage?id=7"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(VLUrlManager::maskedForLog(c.url), c.logged) << c.url;
}

}  // namespace
}  // namespace Velnora

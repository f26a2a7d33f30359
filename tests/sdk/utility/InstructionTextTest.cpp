/*
 * Checks how a route instruction code and up to four names become one sentence. The code selects a
 * rule, the rule picks phrases by which names are non-empty, the phrases are translated, and the
 * names are inserted unchanged. The tests look at this from three sides: finished sentences, the
 * raw phrases, and the translation step, seen through a recording manager and through a French
 * table. The shared manager is process-wide state, so the fixture clears any replacement after
 * each test.
 */
#include "sdk/utility/InstructionText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/utility/LocalizationManager.h"
#include "sdk/utility/VelnoraRouteInstructionTypeExtension.h"
#include "tests/sdk/utility/SdkBundleFixture.h"

namespace Velnora {
namespace {

using Type = VelnoraRouteInstructionType;

// Marks every translated text and records each lookup, so that a test sees which texts were looked up
// and where the translations land in the result.
class RecordingLocalizationManager : public LocalizationManager {
  public:
    std::string getLocalizedString(const std::string& text, const std::string& comment) const override {
        // The bar parts key and comment within one entry, which keeps the leading and trailing
        // spaces of a phrase visible.
        lookups.push_back(text + "|" + comment);
        return "<" + text + ">";
    }
    mutable std::vector<std::string> lookups;
};

class InstructionTextTest : public SdkBundleFixture {
  protected:
    void TearDown() override {
        // A recorder installed by a test lives in the test body and is gone by now, so the shared
        // pointer has to be cleared before anything looks up a text again, the base tear-down
        // included.
        LocalizationManager::setSharedForTesting(nullptr);
        SdkBundleFixture::TearDown();
    }
};

// Takes a raw number so that tests can also pass values outside the table, such as 150 or -100.
std::string describe(int64_t code, const std::string& landmark, const std::string& building,
                     const std::string& floor, const std::string& name) {
    return getDescription(static_cast<Type>(code), landmark, building, floor, name);
}

TEST_F(InstructionTextTest, EachTypePicksItsPhrasesByWhichNamesArePresent) {
    struct Case {
        int64_t code;
        const char* landmark;
        const char* building;
        const char* floor;
        const char* name;
        const char* expected;
    };
    // Several rows also fill names that the rule must ignore, so that reading the wrong one
    // changes the sentence: 100 with only B, F and N stays "Start Route". Presence means
    // non-empty, without trimming: a landmark of one space gives "Turn Left Near " followed by
    // that space. For floor changes the floor is asked first, so 400 with both "Atrium" and "Level
    // 2" names only the level.
    const Case cases[] = {
        // Landmark rule: only the landmark is read.
        {100, "", "B", "F", "N", "Start Route"},
        {100, "Gate 4", "", "", "", "Start At Gate 4"},
        {300, "Fountain", "B", "F", "N", "Continue Past Fountain"},
        {600, "Kiosk", "", "", "", "Go Straight Past Kiosk"},
        {600, "", "", "", "", "Go Straight"},
        {700, " ", "", "", "", "Turn Left Near  "},
        {800, "", "", "", "", "Turn Right"},
        {900, "Café", "", "", "", "Turn Around Near Café"},
        // Destination: the landmark, else the node's name, else the base phrase.
        {200, "Shop", "", "", "Node", "Arrive At Shop"},
        {200, "", "B", "F", "Node", "Arrive At Node"},
        {200, "", "B", "F", "", "Arrive At Destination"},
        // Floor change: a floor name wins over a landmark.
        {400, "Atrium", "B", "Level 2", "N", "Go Up To Level 2"},
        {400, "Atrium", "B", "", "N", "Go Up Near Atrium"},
        {400, "", "B", "", "N", "Go Up"},
        {500, "", "", "Basement", "", "Go Down To Basement"},
        {500, "Atrium", "", "", "", "Go Down Near Atrium"},
        {410, "", "", "Level 3", "", "Take Elevator Up To Level 3"},
        {420, "", "", "", "", "Take Escalator Up"},
        {530, "", "", "Level 1", "", "Take Stairs Down To Level 1"},
        // Lifts, escalators and stairs with only a landmark name the means before the landmark.
        {410, "Atrium", "", "", "", "Take Elevator Up Near Atrium"},
        {420, "Atrium", "", "", "", "Take Escalator Up Near Atrium"},
        {430, "Atrium", "", "", "", "Take Stairs Up Near Atrium"},
        {510, "Atrium", "", "", "", "Take Elevator Down Near Atrium"},
        {520, "Atrium", "", "", "", "Take Escalator Down Near Atrium"},
        {530, "Atrium", "", "", "", "Take Stairs Down Near Atrium"},
        // Building rule: only the building name is read.
        {1000, "L", "", "F", "N", "Exit Building"},
        {1000, "", "North Hall", "", "", "Exit North Hall"},
        {1100, "", "Annex", "", "", "Enter Annex"},
        {1100, "L", "", "F", "N", "Enter Building"},
        // Codes outside the table.
        {0, "L", "B", "F", "N", "..."},
        {150, "L", "B", "F", "N", "..."},
        {1200, "", "", "", "", "..."},
        {-100, "", "", "", "", "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " [" + c.landmark + "|" + c.building + "|" + c.floor + "|" +
                     c.name + "]");
        EXPECT_EQ(describe(c.code, c.landmark, c.building, c.floor, c.name), c.expected);
    }
}

TEST_F(InstructionTextTest, PhrasesFollowTheFamilyPattern) {
    int nonEmpty = 0;
    // Walks the phrases by number, which relies on the values running from 0 to
    // kInstructionTextCount - 1. Empty phrases are legal, for instance where nothing follows the
    // inserted name.
    for (int64_t i = 0; i < kInstructionTextCount; ++i) {
        if (!phrase(static_cast<InstructionText>(i)).empty()) ++nonEmpty;
    }
    // The total catches a phrase that is lost or added at a place the checks below do not name.
    EXPECT_EQ(nonEmpty, 42);
    EXPECT_EQ(phrase(InstructionText::eGoUp_Base), "Go Up");
    // Phrases carry their own spaces because the name is joined on directly: "Go Down To " and
    // "Basement" give "Go Down To Basement".
    EXPECT_EQ(phrase(InstructionText::eGoDown_PreTransition), "Go Down To ");
    EXPECT_EQ(phrase(InstructionText::eContinue_Base), "Continue Route");
    EXPECT_EQ(phrase(InstructionText::eEnterBuilding_PreLandmark), "Enter ");
    EXPECT_EQ(phrase(InstructionText::eElevatorDown_PreTransition), "Take Elevator Down To ");
    EXPECT_EQ(phrase(InstructionText::eStairsDown_PostTransition), "");
    for (InstructionText near :
         {InstructionText::eElevatorUp_PreLandmark, InstructionText::eElevatorDown_PreLandmark,
          InstructionText::eEscalatorUp_PreLandmark, InstructionText::eEscalatorDown_PreLandmark,
          InstructionText::eStairsUp_PreLandmark, InstructionText::eStairsDown_PreLandmark}) {
        // Here the phrase needs a leading space as well, because it follows the base phrase: "Take
        // Elevator Up", " Near ", "Atrium". Turns differ: "Turn Left Near " is a single phrase
        // that replaces the base.
        EXPECT_EQ(phrase(near), " Near ");
    }
    // The values just past either end give an empty phrase instead of an out-of-range access.
    EXPECT_EQ(phrase(static_cast<InstructionText>(kInstructionTextCount)), "");
    EXPECT_EQ(phrase(static_cast<InstructionText>(-1)), "");
}

TEST_F(InstructionTextTest, OnlyNonEmptyPhrasesAreLookedUpWithThePhraseAsKeyAndComment) {
    RecordingLocalizationManager recorder;
    // The recorder goes in through the shared manager, because text() and description() take no
    // manager of their own.
    LocalizationManager::setSharedForTesting(&recorder);

    for (InstructionText empty :
         {InstructionText::eTurnLeft_PostLandmark, InstructionText::eGoUp_PostTransition,
          InstructionText::eStairsDown_PostTransition}) {
        EXPECT_EQ(text(empty), "");
        EXPECT_EQ(description(empty), "");
    }
    // This has to come before the calls below, because the log only grows.
    EXPECT_TRUE(recorder.lookups.empty());

    EXPECT_EQ(description(InstructionText::eTurnRight_Base), "<Turn Right>");
    EXPECT_EQ(describe(700, "Lobby", "", "", ""), "<Turn Left Near >Lobby");
    // One sentence can need two lookups: the base phrase and " Near " are translated separately,
    // and the landmark stays outside the marks.
    EXPECT_EQ(describe(410, "Lobby", "", "", ""), "<Take Elevator Up>< Near >Lobby");
    EXPECT_EQ(describe(510, "", "", "Level 1", ""), "<Take Elevator Down To >Level 1");
    // The dots for an unknown code are not looked up, so this call has no entry in the expected
    // list.
    EXPECT_EQ(describe(42, "Lobby", "", "", ""), "...");
    const std::vector<std::string> expected = {
        "Turn Right|Turn Right",
        "Turn Left Near |Turn Left Near ",
        "Take Elevator Up|Take Elevator Up",
        " Near | Near ",
        "Take Elevator Down To |Take Elevator Down To ",
    };
    EXPECT_EQ(recorder.lookups, expected);
}

TEST_F(InstructionTextTest, FrenchPhrasesAreTranslatedAndInsertedNamesNever) {
    setPreferredLanguages({"fr", "en"});
    struct Case {
        int64_t code;
        const char* landmark;
        const char* floor;
        const char* name;
        const char* expected;
    };
    // The French table also holds "Lobby" and "Food Court", which must stay as given.
    const Case cases[] = {
        {800, "", "", "", "Tournez à droite"},
        {800, "Lobby", "", "", "Turn Right Near Lobby"},
        {700, "Food Court", "", "", "Tournez à gauche près de Food Court"},
        {400, "Atrium", "Lobby", "", "Montez jusqu'à Lobby"},
        {410, "Lobby", "", "", "Prenez l'ascenseur pour monter près de Lobby"},
        {410, "", "Lobby", "", "Take Elevator Up To Lobby"},
        {200, "", "", "Lobby", "Arrivée à Lobby"},
        {0, "Lobby", "", "", "..."},
    };
    // Each phrase is looked up on its own, and one without a French entry stays English. Code 800
    // alone is translated, but with a landmark it uses the different key "Turn Right Near ", which
    // has no entry. The inserted "Lobby" stays as it is in both languages.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.landmark + c.floor + c.name);
        EXPECT_EQ(describe(c.code, c.landmark, "", c.floor, c.name), c.expected);
    }
    EXPECT_EQ(text(InstructionText::eTurnRight_Base), "Tournez à droite");
    // The plain left turn has no French entry, although its form with a landmark has one.
    EXPECT_EQ(text(InstructionText::eTurnLeft_Base), "Turn Left");

    // With no German folder the default table is asked, and as it has no entry for this phrase,
    // the phrase itself comes back.
    setPreferredLanguages({"de", "en"});
    EXPECT_EQ(describe(800, "", "", "", ""), "Turn Right");
}

}  // namespace
}  // namespace Velnora

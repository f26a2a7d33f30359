/*
 * Builds an instruction sentence by looking up the instruction type in a table and letting the
 * family's rule choose which name to insert. The table stores just the base phrase of each family;
 * the phrases that go before and after a name are reached by counting on from it. The order of the
 * InstructionText enumerators is therefore part of this code's logic. A name that is empty makes
 * the choice fall through to the next one, and at last to the base phrase alone.
 */
#include "sdk/utility/VelnoraRouteInstructionTypeExtension.h"

#include <array>
#include <cstdint>

#include "sdk/utility/InstructionText.h"

namespace Velnora {

namespace {

using Type = VelnoraRouteInstructionType;

// How a family picks its phrases: by landmark, as a destination, as a floor change (`floorNamed`, or
// `floorByMeans` for lifts, escalators and stairs, whose landmark phrase " Near " names no action and so
// follows the base phrase), or by building.
enum class Rule { landmark, destination, floorNamed, floorByMeans, building };

// A family's cases follow its `Base` case in a fixed order.
struct Family {
    Type type;
    Rule rule;
    InstructionText base;
};

// A type absent from this table gets the "..." text. The size must match the rows: surplus rows do
// not compile, while missing ones leave zero-initialised entries that could match a type whose
// value is zero.
constexpr std::array<Family, 17> kFamilies = {{
    {Type::start, Rule::landmark, InstructionText::eStart_Base},
    {Type::destination, Rule::destination, InstructionText::eDestination_Base},
    {Type::continueRoute, Rule::landmark, InstructionText::eContinue_Base},
    {Type::goUp, Rule::floorNamed, InstructionText::eGoUp_Base},
    {Type::elevatorUp, Rule::floorByMeans, InstructionText::eElevatorUp_Base},
    {Type::escalatorUp, Rule::floorByMeans, InstructionText::eEscalatorUp_Base},
    {Type::stairsUp, Rule::floorByMeans, InstructionText::eStairsUp_Base},
    {Type::goDown, Rule::floorNamed, InstructionText::eGoDown_Base},
    {Type::elevatorDown, Rule::floorByMeans, InstructionText::eElevatorDown_Base},
    {Type::escalatorDown, Rule::floorByMeans, InstructionText::eEscalatorDown_Base},
    {Type::stairsDown, Rule::floorByMeans, InstructionText::eStairsDown_Base},
    {Type::goStraight, Rule::landmark, InstructionText::eGoStraight_Base},
    {Type::turnLeft, Rule::landmark, InstructionText::eTurnLeft_Base},
    {Type::turnRight, Rule::landmark, InstructionText::eTurnRight_Base},
    {Type::turnAround, Rule::landmark, InstructionText::eTurnAround_Base},
    {Type::exitBuilding, Rule::building, InstructionText::eExitBuilding_Base},
    {Type::enterBuilding, Rule::building, InstructionText::eEnterBuilding_Base},
}};

// Steps 1 and 2 are the phrases before and after a landmark or building name, steps 3 and 4 those
// around a floor name. Inserting or reordering enumerators inside a family would silently select
// other phrases.
InstructionText offset(InstructionText base, int64_t steps) {
    return static_cast<InstructionText>(static_cast<int64_t>(base) + steps);
}

// The translated phrase before, the name unchanged, and the translated phrase after.
std::string around(InstructionText before, const std::string& inserted, InstructionText after) {
    return text(before) + inserted + text(after);
}

}  // namespace

std::string getDescription(VelnoraRouteInstructionType self, const std::string& landmarkName,
                           const std::string& buildingName, const std::string& floorName,
                           const std::string& name) {
    const Family* family = nullptr;
    for (const Family& candidate : kFamilies) {
        if (candidate.type == self) family = &candidate;
    }
    if (family == nullptr) return "...";

    const InstructionText base = family->base;
    const InstructionText preLandmark = offset(base, 1);
    const InstructionText postLandmark = offset(base, 2);
    switch (family->rule) {
        case Rule::landmark:
            if (landmarkName.empty()) return text(base);
            return around(preLandmark, landmarkName, postLandmark);
        case Rule::destination:
            // The landmark wins when both names are present; the node's own name uses the same
            // pair of phrases.
            if (!landmarkName.empty()) return around(preLandmark, landmarkName, postLandmark);
            if (!name.empty()) return around(preLandmark, name, postLandmark);
            return text(base);
        case Rule::floorNamed:
        case Rule::floorByMeans:
            if (floorName.empty() && landmarkName.empty()) return text(base);
            if (floorName.empty()) {
                // With no floor and landmark "Lobby", a lift gives base phrase, step 1, "Lobby",
                // step 2, whereas a plain floor change leaves out the base phrase.
                const std::string means = family->rule == Rule::floorByMeans ? text(base) : std::string();
                return means + around(preLandmark, landmarkName, postLandmark);
            }
            // A floor name takes precedence, so a landmark given along with it does not appear in
            // the text. Only floor families may use steps 3 and 4.
            return around(offset(base, 3), floorName, offset(base, 4));
        case Rule::building:
            if (buildingName.empty()) return text(base);
            return around(preLandmark, buildingName, postLandmark);
    }
    // Each rule above returns, so this is reached only by a rule value outside the enumerators.
    return "...";
}

}  // namespace Velnora

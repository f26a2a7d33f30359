#include "sdk/utility/InstructionText.h"

#include <array>

#include "sdk/utility/LocalizationManager.h"

namespace Velnora {

namespace {

// One phrase per case, in the order of the enumeration. The lift, escalator and stairs families share the
// landmark phrase " Near ", which is joined after their `Base` phrase.
constexpr std::array<std::string_view, kInstructionTextCount> kPhrases = {
    "Go Up",
    "Go Up Near ",
    "",
    "Go Up To ",
    "",  // go up
    "Go Down",
    "Go Down Near ",
    "",
    "Go Down To ",
    "",  // go down
    "Go Straight",
    "Go Straight Past ",
    "",  // go straight
    "Continue Route",
    "Continue Past ",
    "",  // continue
    "Arrive At Destination",
    "Arrive At ",
    "",  // destination
    "Start Route",
    "Start At ",
    "",  // start
    "Turn Around",
    "Turn Around Near ",
    "",  // turn around
    "Turn Left",
    "Turn Left Near ",
    "",  // turn left
    "Turn Right",
    "Turn Right Near ",
    "",  // turn right
    "Exit Building",
    "Exit ",
    "",  // exit building
    "Enter Building",
    "Enter ",
    "",  // enter building
    "Take Elevator Up",
    " Near ",
    "",
    "Take Elevator Up To ",
    "",  // elevator up
    "Take Elevator Down",
    " Near ",
    "",
    "Take Elevator Down To ",
    "",  // elevator down
    "Take Escalator Up",
    " Near ",
    "",
    "Take Escalator Up To ",
    "",  // escalator up
    "Take Escalator Down",
    " Near ",
    "",
    "Take Escalator Down To ",
    "",  // escalator down
    "Take Stairs Up",
    " Near ",
    "",
    "Take Stairs Up To ",
    "",  // stairs up
    "Take Stairs Down",
    " Near ",
    "",
    "Take Stairs Down To ",
    "",  // stairs down
};
static_assert(kPhrases.back() == "" && kPhrases[kInstructionTextCount - 2] == "Take Stairs Down To ");

}  // namespace

std::string_view phrase(InstructionText instruction) {
    const auto index = static_cast<int64_t>(instruction);
    if (index < 0 || index >= kInstructionTextCount) return {};
    return kPhrases[static_cast<size_t>(index)];
}

std::string text(InstructionText instruction) {
    const std::string english(phrase(instruction));
    if (english.empty()) return english;
    return LocalizationManager::shared().getLocalizedString(english, english);
}

std::string description(InstructionText instruction) { return text(instruction); }

}  // namespace Velnora

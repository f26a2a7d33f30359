#include "sdk/utility/InstructionText.h"

#include <array>

#include "sdk/utility/LocalizationManager.h"

namespace Velnora {

namespace {

// One phrase per case, in the order of the enumeration: one family per line, in the order Base,
// PreLandmark, PostLandmark, PreTransition, PostTransition. The lift, escalator and stairs families share
// the landmark phrase " Near ", which is joined after their `Base` phrase.
// clang-format off
constexpr std::array<std::string_view, kInstructionTextCount> kPhrases = {
    "Go Up", "Go Up Near ", "", "Go Up To ", "",
    "Go Down", "Go Down Near ", "", "Go Down To ", "",
    "Go Straight", "Go Straight Past ", "",
    "Continue Route", "Continue Past ", "",
    "Arrive At Destination", "Arrive At ", "",
    "Start Route", "Start At ", "",
    "Turn Around", "Turn Around Near ", "",
    "Turn Left", "Turn Left Near ", "",
    "Turn Right", "Turn Right Near ", "",
    "Exit Building", "Exit ", "",
    "Enter Building", "Enter ", "",
    "Take Elevator Up", " Near ", "", "Take Elevator Up To ", "",
    "Take Elevator Down", " Near ", "", "Take Elevator Down To ", "",
    "Take Escalator Up", " Near ", "", "Take Escalator Up To ", "",
    "Take Escalator Down", " Near ", "", "Take Escalator Down To ", "",
    "Take Stairs Up", " Near ", "", "Take Stairs Up To ", "",
    "Take Stairs Down", " Near ", "", "Take Stairs Down To ", "",
};
// clang-format on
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

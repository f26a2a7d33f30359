#pragma once

// The phrases of route instructions, in English, translated on every read. Each instruction family has a
// `Base` phrase (the instruction alone), a `PreLandmark` and a `PostLandmark` phrase (before and after a
// place name) and, for the families that change floor, a `PreTransition` and a `PostTransition` phrase
// (before and after a floor name). The English phrase is also the key of its translation. Every
// operation may be called from any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace Velnora {

enum class InstructionText : int64_t {
    eGoUp_Base,
    eGoUp_PreLandmark,
    eGoUp_PostLandmark,
    eGoUp_PreTransition,
    eGoUp_PostTransition,
    eGoDown_Base,
    eGoDown_PreLandmark,
    eGoDown_PostLandmark,
    eGoDown_PreTransition,
    eGoDown_PostTransition,
    eGoStraight_Base,
    eGoStraight_PreLandmark,
    eGoStraight_PostLandmark,
    eContinue_Base,
    eContinue_PreLandmark,
    eContinue_PostLandmark,
    eDestination_Base,
    eDestination_PreLandmark,
    eDestination_PostLandmark,
    eStart_Base,
    eStart_PreLandmark,
    eStart_PostLandmark,
    eTurnAround_Base,
    eTurnAround_PreLandmark,
    eTurnAround_PostLandmark,
    eTurnLeft_Base,
    eTurnLeft_PreLandmark,
    eTurnLeft_PostLandmark,
    eTurnRight_Base,
    eTurnRight_PreLandmark,
    eTurnRight_PostLandmark,
    eExitBuilding_Base,
    eExitBuilding_PreLandmark,
    eExitBuilding_PostLandmark,
    eEnterBuilding_Base,
    eEnterBuilding_PreLandmark,
    eEnterBuilding_PostLandmark,
    eElevatorUp_Base,
    eElevatorUp_PreLandmark,
    eElevatorUp_PostLandmark,
    eElevatorUp_PreTransition,
    eElevatorUp_PostTransition,
    eElevatorDown_Base,
    eElevatorDown_PreLandmark,
    eElevatorDown_PostLandmark,
    eElevatorDown_PreTransition,
    eElevatorDown_PostTransition,
    eEscalatorUp_Base,
    eEscalatorUp_PreLandmark,
    eEscalatorUp_PostLandmark,
    eEscalatorUp_PreTransition,
    eEscalatorUp_PostTransition,
    eEscalatorDown_Base,
    eEscalatorDown_PreLandmark,
    eEscalatorDown_PostLandmark,
    eEscalatorDown_PreTransition,
    eEscalatorDown_PostTransition,
    eStairsUp_Base,
    eStairsUp_PreLandmark,
    eStairsUp_PostLandmark,
    eStairsUp_PreTransition,
    eStairsUp_PostTransition,
    eStairsDown_Base,
    eStairsDown_PreLandmark,
    eStairsDown_PostLandmark,
    eStairsDown_PreTransition,
    eStairsDown_PostTransition,
};

// The number of cases of `InstructionText`.
inline constexpr int64_t kInstructionTextCount = 67;

// The English phrase of `instruction` (blanks included); empty for every `PostLandmark` and
// `PostTransition` case. A value outside the cases gives the empty phrase.
std::string_view phrase(InstructionText instruction);

// The phrase translated for the SDK's current language (`LocalizationManager`), or the phrase itself when
// there is no translation. An empty phrase gives "" without any lookup.
std::string text(InstructionText instruction);

// The printable form of `instruction`: its `text`.
std::string description(InstructionText instruction);

}  // namespace Velnora

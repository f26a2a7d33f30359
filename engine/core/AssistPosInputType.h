#pragma once

#include <cstdint>

namespace VelnoraCpp {

// The origin of an assisted-positioning input. Display names come from
// Common::getAssistPosInputTypeName.
enum AssistPosInputType : int32_t {
    ASSIST_POS_INPUT_UNKNOWN = 0,
    ASSIST_POS_INPUT_USER = 10,
    ASSIST_POS_INPUT_AR = 20,
};

}  // namespace VelnoraCpp

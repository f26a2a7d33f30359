#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {

const std::string Constants::EMPTY_STRING;

}  // namespace VelnoraCpp

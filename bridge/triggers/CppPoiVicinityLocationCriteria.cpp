/*
 * Makes vicinity criteria under shared ownership, with distance 0 and no entity list.
 */
#include "bridge/triggers/CppPoiVicinityLocationCriteria.h"

namespace Velnora {

std::shared_ptr<CppPoiVicinityLocationCriteria> CppPoiVicinityLocationCriteria::init() {
    return std::make_shared<CppPoiVicinityLocationCriteria>();
}

}  // namespace Velnora

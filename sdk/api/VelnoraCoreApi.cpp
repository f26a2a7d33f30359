#include "sdk/api/VelnoraCoreApi.h"

namespace Velnora {

const std::shared_ptr<VelnoraCoreApi>& VelnoraCoreApi::shared() {
    static const auto instance = std::make_shared<VelnoraCoreApi>();
    return instance;
}

}  // namespace Velnora

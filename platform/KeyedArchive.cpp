#include "platform/KeyedArchive.h"

namespace Velnora {

double KeyedArchive::decodeDoubleForKey(const std::string& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? 0.0 : found->second;
}

}  // namespace Velnora

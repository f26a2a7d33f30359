#include "platform/PlatformObject.h"

#include <cstdio>
#include <typeinfo>

namespace Velnora {

std::string PlatformObject::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return std::string("<") + typeid(*this).name() + ": " + address + ">";
}

}  // namespace Velnora

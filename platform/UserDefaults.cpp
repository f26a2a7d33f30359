#include "platform/UserDefaults.h"

namespace Velnora {

UserDefaults& UserDefaults::standard() {
    // Never destroyed, so reads during static destruction stay valid.
    static UserDefaults* const store = new UserDefaults();
    return *store;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    VelnoraCpp::MutexLock lock(mutex_);
    const auto found = bools_.find(key);
    return found != bools_.end() && found->second;
}

void UserDefaults::setBool(const std::string& key, bool value) {
    VelnoraCpp::MutexLock lock(mutex_);
    bools_[key] = value;
}

void UserDefaults::reset() {
    VelnoraCpp::MutexLock lock(mutex_);
    bools_.clear();
}

}  // namespace Velnora

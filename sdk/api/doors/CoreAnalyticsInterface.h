#pragma once

// The analytics facts host code may give or read. Caller's thread.

#include <string>

namespace Velnora {

class CoreAnalyticsInterface {
  public:
    virtual ~CoreAnalyticsInterface() = default;

    // The login e-mail the engine puts in its analytics packages.
    virtual void setAnalyticsEmail(const std::string& email) = 0;
    // The host application's version, "2.4.17" from short version "2.4" and build "17"; "" when either
    // is missing.
    virtual std::string getAppVersion() = 0;
};

}  // namespace Velnora

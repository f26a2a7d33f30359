#pragma once

// The base body of every content-server request: the client key and the device identifier, plus
// "data": "uat" while content staging ("StagingEnvMobileMode") is on when the body is rendered. A record
// is built, rendered and dropped; rendering may happen on any thread.

#include <string>

#include <nlohmann/json.hpp>

namespace Velnora {

class VLNetworkRequestBase {
  public:
    // Takes the client key from the installed request sources ("" without one) and the device identifier.
    VLNetworkRequestBase();
    virtual ~VLNetworkRequestBase() = default;

    const std::string& licenceId() const { return licenceId_; }
    const std::string& deviceId() const { return deviceId_; }

    // {"licenceId", "deviceId"}, plus "data": "uat" in content staging. A new object on every call.
    virtual nlohmann::json parameters() const;

    // The client key the installed request sources give, or "".
    static std::string configuredLicenceId();
    // Adds "data": "uat" to `body` when content staging is on now.
    static void addStagingMarker(nlohmann::json& body);

  private:
    std::string licenceId_;
    std::string deviceId_;
};

// The base body, for the content fetches (sync identifiers, property and building content, categories,
// searches, the capture package).
class CMSNetworkRequest : public VLNetworkRequestBase {};
// The base body, for the global category fetch.
class GlobalCategoriesRequest2 : public VLNetworkRequestBase {};
// The base body, for property bulk requests.
class PropertyBulkRequest : public VLNetworkRequestBase {};

}  // namespace Velnora

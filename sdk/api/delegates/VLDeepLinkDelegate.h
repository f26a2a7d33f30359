#pragma once

// The interface of a host object that processes deep links into the application's map screens. Declared
// for the host application: nothing in the SDK calls it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Velnora {

class VLDeepLinkDelegate {
  public:
    // One query item of a URL: its name (a DeepLinkParameter name) and its value, when it has one.
    struct QueryItem {
        std::string name;
        std::optional<std::string> value;
    };
    // Told whether the link was handled; may be empty (the caller wants no answer).
    using Completion = std::function<void(bool handled)>;

    virtual ~VLDeepLinkDelegate() = default;

    // Processes a link of `path` (a DeepLinkConcern path) with its query items (named by DeepLinkParameter
    // names), when it has any.
    virtual void processDeepLink(const std::string& path, const std::optional<std::vector<QueryItem>>& params,
                                 Completion completion) = 0;
    // Processes the whole URL `uri`.
    virtual void processDeepLink(const std::string& uri, Completion completion) = 0;
};

}  // namespace Velnora

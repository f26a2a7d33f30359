#pragma once

#include <string>

namespace VelnoraCpp {

// The host's receiver of developer output: toasts and plots. The developer manager calls it from its own
// queue thread, one item at a time in the order the items were sent; the host implements it.
class TestingModuleCallback {
  public:
    virtual ~TestingModuleCallback() = default;

    // A short developer text to show the developer.
    virtual void onToastMessage(std::string text) = 0;
    // A plot under `key` (such as "mag_field_heatmap") as a JSON text.
    virtual void onUpdate(const std::string& key, const std::string& json) = 0;
};

}  // namespace VelnoraCpp

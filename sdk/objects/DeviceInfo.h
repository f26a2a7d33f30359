#pragma once

// A description of the device and the host application, as the configuration controller hands it to the
// host: a plain value, so every copy is the host's own.

#include <string>

namespace Velnora {

struct DeviceInfo {
    DeviceInfo(std::string manufacturer, std::string brand, std::string model, std::string osName,
               std::string osVersion, std::string productName, std::string productVersion)
        : brand(std::move(brand)),
          model(std::move(model)),
          manufacturer(std::move(manufacturer)),
          osName(std::move(osName)),
          osVersion(std::move(osVersion)),
          productName(std::move(productName)),
          productVersion(std::move(productVersion)) {}

    bool operator==(const DeviceInfo&) const = default;

    // The device family.
    std::string brand;
    // The hardware machine identifier.
    std::string model;
    std::string manufacturer;
    // The operating system's name and version.
    std::string osName;
    std::string osVersion;
    // The host application's bundle identifier and version.
    std::string productName;
    std::string productVersion;
};

}  // namespace Velnora

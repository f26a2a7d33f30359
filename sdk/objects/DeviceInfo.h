#pragma once

// A description of the device and the host application, as the configuration controller hands it to the
// host: an immutable value (no field changes after construction), so every copy is the host's own.

#include <string>
#include <utility>

namespace Velnora {

struct DeviceInfo {
    // The maker a description names when it is given none.
    static constexpr char kDefaultManufacturer[] = "Apple";

    // Stores each argument in the field of the same name.
    DeviceInfo(std::string manufacturer, std::string brand, std::string model, std::string osName,
               std::string osVersion, std::string productName, std::string productVersion)
        : brand(std::move(brand)),
          model(std::move(model)),
          manufacturer(std::move(manufacturer)),
          osName(std::move(osName)),
          osVersion(std::move(osVersion)),
          productName(std::move(productName)),
          productVersion(std::move(productVersion)) {}
    // The same with the manufacturer kDefaultManufacturer.
    DeviceInfo(std::string brand, std::string model, std::string osName, std::string osVersion,
               std::string productName, std::string productVersion)
        : DeviceInfo(kDefaultManufacturer, std::move(brand), std::move(model), std::move(osName),
                     std::move(osVersion), std::move(productName), std::move(productVersion)) {}

    bool operator==(const DeviceInfo&) const = default;

    // The device family (the platform's generic model text).
    const std::string brand;
    // The hardware machine identifier.
    const std::string model;
    // The maker of the device.
    const std::string manufacturer;
    // The operating system's name and version.
    const std::string osName;
    const std::string osVersion;
    // The host application's bundle identifier and version.
    const std::string productName;
    const std::string productVersion;
};

}  // namespace Velnora

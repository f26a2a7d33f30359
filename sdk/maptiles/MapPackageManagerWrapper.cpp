#include "sdk/maptiles/MapPackageManagerWrapper.h"

#include <limits>
#include <utility>

#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {
using Engine = VelnoraCpp::MapPackageManager;
}  // namespace

DataPackage::DataPackage(int64_t propertyId, VLPackageType type, std::string filerId,
                         VLPackageStatus status) {
    initialize(propertyId, type, std::move(filerId), status);
}

void DataPackage::initialize(int64_t propertyId, VLPackageType type, std::string filerId,
                             VLPackageStatus status) {
    propertyId_ = propertyId;
    type_ = type;
    filerId_ = std::move(filerId);
    status_ = status;
}

void DataPackage::printLog() const {
    VLPrint::p(VLPrint::Level::debug, __FILE__, "printLog()", __LINE__,
               "Datapackage - propertyId: %lld - type: %lld - filerId: %s - status: %lld",
               static_cast<long long>(propertyId_), static_cast<long long>(type_), filerId_.c_str(),
               static_cast<long long>(status_));
}

std::shared_ptr<DataPackage> PackageManagerHelper::convertToDataPackage(Engine::DataPackage package) {
    auto result = std::make_shared<DataPackage>();
    result->initialize(package.propertyId,
                       VLEnumConverter::convertFromPackageType(static_cast<int32_t>(package.type)),
                       std::move(package.filerId),
                       VLEnumConverter::convertFromPackageStatus(static_cast<int32_t>(package.status)));
    return result;
}

std::optional<Engine::DataPackage> PackageManagerHelper::convertFromDataPackage(const DataPackage& package) {
    const int64_t propertyId = package.getPropertyId();
    if (propertyId < std::numeric_limits<int32_t>::min() ||
        propertyId > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return Engine::DataPackage(
        static_cast<int32_t>(propertyId),
        static_cast<Engine::PackageType>(VLEnumConverter::convertToCppPackageType(package.getPackageType())),
        package.getFilerId(),
        static_cast<Engine::PackageStatus>(VLEnumConverter::convertToCppPackageStatus(package.getStatus())));
}

MapPackageManagerWrapper& MapPackageManagerWrapper::shared() {
    // Never destroyed: its queue serves callers up to the end of the process, static destructors included.
    static MapPackageManagerWrapper* instance = new MapPackageManagerWrapper();
    return *instance;
}

bool MapPackageManagerWrapper::updateMapTiles(const std::string& packagePath) {
    VLPrint::objcP(1, "-[MapPackageManagerWrapper updateMapTiles:]",
                   "MapPackageManagerWrapper(CPP) - updateMapTiles - packagePath: %s", packagePath.c_str());
    return packageManager_.updateMapTiles(packagePath);
}

std::shared_ptr<DataPackage> MapPackageManagerWrapper::getPackage(int32_t propertyId,
                                                                  VLPackageType packageType) {
    const auto type = static_cast<Engine::PackageType>(VLEnumConverter::convertToCppPackageType(packageType));
    VLPrint::objcP(1, "-[MapPackageManagerWrapper getPackage:forPackageType:]",
                   "MapPackageManagerWrapper(CPP) - getPackage - propertyId: %d - packageType: %lld",
                   propertyId, static_cast<long long>(packageType));
    std::shared_ptr<DataPackage> package =
        PackageManagerHelper::convertToDataPackage(packageManager_.getPackage(propertyId, type));
    package->printLog();
    return package;
}

bool MapPackageManagerWrapper::updatePackage(const DataPackage& package) {
    package.printLog();
    const std::optional<Engine::DataPackage> converted =
        PackageManagerHelper::convertFromDataPackage(package);
    if (!converted) {
        VLPrint::objcP(2, "-[MapPackageManagerWrapper updatePackage:]",
                       "MapPackageManagerWrapper(CPP) - updatePackage - propertyId %lld is out of range",
                       static_cast<long long>(package.getPropertyId()));
        return false;
    }
    VLPrint::objcP(
        1, "-[MapPackageManagerWrapper updatePackage:]",
        "MapPackageManagerWrapper(CPP) - updatePackage - cppDataPackage - propertyId: %d - type: %d - "
        "filerId: %s - status: %d",
        converted->propertyId, static_cast<int>(converted->type), converted->filerId.c_str(),
        static_cast<int>(converted->status));
    return packageManager_.updatePackage(*converted);
}

bool MapPackageManagerWrapper::deletePackage(int32_t propertyId) {
    VLPrint::objcP(1, "-[MapPackageManagerWrapper deletePackage:]",
                   "MapPackageManagerWrapper(CPP) - deletePackage - propertyId: %d", propertyId);
    return packageManager_.deletePackages(propertyId);
}

std::string MapPackageManagerWrapper::getMapTilesFilePath() const { return Engine::getMapTilesFilePath(); }

}  // namespace Velnora

#include "bridge/data/VLParsedDataResponse.h"

#include <utility>

namespace Velnora {

VLParsedDataItem::VLParsedDataItem(int64_t dataId, int64_t dataType, int64_t dataVersion,
                                   VLData compressedData)
    : dataId_(dataId),
      dataType_(dataType),
      dataVersion_(dataVersion),
      compressedData_(std::move(compressedData)) {}

std::shared_ptr<VLParsedDataItem> VLParsedDataItem::initWithDataId_dataType_dataVersion_compressedData(
    int64_t dataId, int64_t dataType, int64_t dataVersion, VLData compressedData) {
    return std::shared_ptr<VLParsedDataItem>(
        new VLParsedDataItem(dataId, dataType, dataVersion, std::move(compressedData)));
}

std::shared_ptr<VLParsedPropertyDataItem>
VLParsedPropertyDataItem::initWithPropertyId_dataType_dataVersion_compressedData(int64_t propertyId,
                                                                                 int64_t dataType,
                                                                                 int64_t dataVersion,
                                                                                 VLData compressedData) {
    return std::shared_ptr<VLParsedPropertyDataItem>(
        new VLParsedPropertyDataItem(propertyId, dataType, dataVersion, std::move(compressedData)));
}

std::shared_ptr<VLParsedBuildingDataItem>
VLParsedBuildingDataItem::initWithBuildingId_dataType_dataVersion_compressedData(int64_t buildingId,
                                                                                 int64_t dataType,
                                                                                 int64_t dataVersion,
                                                                                 VLData compressedData) {
    return std::shared_ptr<VLParsedBuildingDataItem>(
        new VLParsedBuildingDataItem(buildingId, dataType, dataVersion, std::move(compressedData)));
}

VLParsedLanguageDataItem::VLParsedLanguageDataItem(int64_t dataId, int64_t languageId, int64_t dataVersion,
                                                   VLData compressedData)
    : dataId_(dataId),
      languageId_(languageId),
      dataVersion_(dataVersion),
      compressedData_(std::move(compressedData)) {}

std::shared_ptr<VLParsedLanguageDataItem>
VLParsedLanguageDataItem::initWithDataId_languageId_dataVersion_compressedData(int64_t dataId,
                                                                               int64_t languageId,
                                                                               int64_t dataVersion,
                                                                               VLData compressedData) {
    return std::shared_ptr<VLParsedLanguageDataItem>(
        new VLParsedLanguageDataItem(dataId, languageId, dataVersion, std::move(compressedData)));
}

std::shared_ptr<VLParsedPropertyLanguageDataItem>
VLParsedPropertyLanguageDataItem::initWithPropertyId_languageId_dataVersion_compressedData(
    int64_t propertyId, int64_t languageId, int64_t dataVersion, VLData compressedData) {
    return std::shared_ptr<VLParsedPropertyLanguageDataItem>(
        new VLParsedPropertyLanguageDataItem(propertyId, languageId, dataVersion, std::move(compressedData)));
}

std::shared_ptr<VLParsedBuildingLanguageDataItem>
VLParsedBuildingLanguageDataItem::initWithBuildingId_languageId_dataVersion_compressedData(
    int64_t buildingId, int64_t languageId, int64_t dataVersion, VLData compressedData) {
    return std::shared_ptr<VLParsedBuildingLanguageDataItem>(
        new VLParsedBuildingLanguageDataItem(buildingId, languageId, dataVersion, std::move(compressedData)));
}

VLParsedDataResponse::VLParsedDataResponse(int64_t dataId, int64_t version, Items dataItems)
    : dataId_(dataId), version_(version), dataItems_(std::move(dataItems)) {}

std::shared_ptr<VLParsedDataResponse> VLParsedDataResponse::initWithDataId_version_dataItems(
    int64_t dataId, int64_t version, Items dataItems) {
    return std::shared_ptr<VLParsedDataResponse>(
        new VLParsedDataResponse(dataId, version, std::move(dataItems)));
}

std::shared_ptr<VLParsedPropertyDataResponse>
VLParsedPropertyDataResponse::initWithPropertyId_version_dataItems(int64_t propertyId, int64_t version,
                                                                   Items dataItems) {
    return std::shared_ptr<VLParsedPropertyDataResponse>(
        new VLParsedPropertyDataResponse(propertyId, version, std::move(dataItems)));
}

std::shared_ptr<VLParsedPropertyDataResponse>
VLParsedPropertyDataResponse::initWithPropertyId_version_dataItems_languageDataItems(
    int64_t propertyId, int64_t version, Items dataItems, const LanguageItems& /*languageDataItems*/) {
    return initWithPropertyId_version_dataItems(propertyId, version, std::move(dataItems));
}

std::shared_ptr<VLParsedBuildingDataResponse>
VLParsedBuildingDataResponse::initWithBuildingId_version_dataItems(int64_t buildingId, int64_t version,
                                                                   Items dataItems) {
    return std::shared_ptr<VLParsedBuildingDataResponse>(
        new VLParsedBuildingDataResponse(buildingId, version, std::move(dataItems)));
}

std::shared_ptr<VLParsedBuildingDataResponse>
VLParsedBuildingDataResponse::initWithBuildingId_version_dataItems_languageDataItems(
    int64_t buildingId, int64_t version, Items dataItems, const LanguageItems& /*languageDataItems*/) {
    return initWithBuildingId_version_dataItems(buildingId, version, std::move(dataItems));
}

std::shared_ptr<VLParsedContentResponse>
VLParsedContentResponse::initWithDataId_dataType_contentType_dataVersion_licenceId_compressedData(
    int64_t dataId, int64_t dataType, int64_t contentType, int64_t dataVersion, std::string licenceId,
    VLData compressedData) {
    std::shared_ptr<VLParsedContentResponse> response(new VLParsedContentResponse());
    response->dataId_ = dataId;
    response->dataType_ = dataType;
    response->contentType_ = contentType;
    response->dataVersion_ = dataVersion;
    response->licenceId_ = std::move(licenceId);
    response->compressedData_ = std::move(compressedData);
    return response;
}

std::shared_ptr<VLParsedPropertyListAndCategoryResponse>
VLParsedPropertyListAndCategoryResponse::initWithCompressProperties_compressedCategories(
    VLData compressedProperties, VLData compressedCategories) {
    std::shared_ptr<VLParsedPropertyListAndCategoryResponse> response(
        new VLParsedPropertyListAndCategoryResponse());
    response->compressedProperties_ = std::move(compressedProperties);
    response->compressedCategories_ = std::move(compressedCategories);
    return response;
}

}  // namespace Velnora

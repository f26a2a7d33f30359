#pragma once

// Parsed map-data downloads on their way up to the SDK's object store: items (one compressed block of map
// data with its id, type and version), language items, and the responses that group the items of one
// property or building, of content, or of the property list with its categories. Read-only values: every
// field is set by the initialiser and kept as given; no lock is taken. The type and content codes are
// carried without being interpreted.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/support/VLData.h"
#include "platform/PlatformObject.h"

namespace Velnora {

// One block of map data of a property or a building.
class VLParsedDataItem : public PlatformObject {
  public:
    static std::shared_ptr<VLParsedDataItem> initWithDataId_dataType_dataVersion_compressedData(
        int64_t dataId, int64_t dataType, int64_t dataVersion, VLData compressedData);

    int64_t dataId() const { return dataId_; }
    // The engine's map-data type code of the block.
    int64_t dataType() const { return dataType_; }
    int64_t dataVersion() const { return dataVersion_; }
    VLData compressedData() const { return compressedData_; }

  protected:
    VLParsedDataItem(int64_t dataId, int64_t dataType, int64_t dataVersion, VLData compressedData);

  private:
    int64_t dataId_;
    int64_t dataType_;
    int64_t dataVersion_;
    VLData compressedData_;
};

// An item of a property; its `dataId` is the property id.
class VLParsedPropertyDataItem : public VLParsedDataItem {
  public:
    static std::shared_ptr<VLParsedPropertyDataItem> initWithPropertyId_dataType_dataVersion_compressedData(
        int64_t propertyId, int64_t dataType, int64_t dataVersion, VLData compressedData);

  private:
    using VLParsedDataItem::VLParsedDataItem;
};

// An item of a building; its `dataId` is the building id.
class VLParsedBuildingDataItem : public VLParsedDataItem {
  public:
    static std::shared_ptr<VLParsedBuildingDataItem> initWithBuildingId_dataType_dataVersion_compressedData(
        int64_t buildingId, int64_t dataType, int64_t dataVersion, VLData compressedData);

  private:
    using VLParsedDataItem::VLParsedDataItem;
};

// One block of texts in one language of a property or a building.
class VLParsedLanguageDataItem : public PlatformObject {
  public:
    static std::shared_ptr<VLParsedLanguageDataItem> initWithDataId_languageId_dataVersion_compressedData(
        int64_t dataId, int64_t languageId, int64_t dataVersion, VLData compressedData);

    int64_t dataId() const { return dataId_; }
    int64_t languageId() const { return languageId_; }
    int64_t dataVersion() const { return dataVersion_; }
    VLData compressedData() const { return compressedData_; }

  protected:
    VLParsedLanguageDataItem(int64_t dataId, int64_t languageId, int64_t dataVersion, VLData compressedData);

  private:
    int64_t dataId_;
    int64_t languageId_;
    int64_t dataVersion_;
    VLData compressedData_;
};

// A language item of a property; its `dataId` is the property id.
class VLParsedPropertyLanguageDataItem : public VLParsedLanguageDataItem {
  public:
    static std::shared_ptr<VLParsedPropertyLanguageDataItem>
    initWithPropertyId_languageId_dataVersion_compressedData(int64_t propertyId, int64_t languageId,
                                                             int64_t dataVersion, VLData compressedData);

  private:
    using VLParsedLanguageDataItem::VLParsedLanguageDataItem;
};

// A language item of a building; its `dataId` is the building id.
class VLParsedBuildingLanguageDataItem : public VLParsedLanguageDataItem {
  public:
    static std::shared_ptr<VLParsedBuildingLanguageDataItem>
    initWithBuildingId_languageId_dataVersion_compressedData(int64_t buildingId, int64_t languageId,
                                                             int64_t dataVersion, VLData compressedData);

  private:
    using VLParsedLanguageDataItem::VLParsedLanguageDataItem;
};

// The items of one property or building, in the order given.
class VLParsedDataResponse : public PlatformObject {
  public:
    using Items = std::vector<std::shared_ptr<VLParsedDataItem>>;
    using LanguageItems = std::vector<std::shared_ptr<VLParsedLanguageDataItem>>;

    static std::shared_ptr<VLParsedDataResponse> initWithDataId_version_dataItems(int64_t dataId,
                                                                                  int64_t version,
                                                                                  Items dataItems);

    int64_t dataId() const { return dataId_; }
    int64_t version() const { return version_; }
    const Items& dataItems() const { return dataItems_; }

  protected:
    VLParsedDataResponse(int64_t dataId, int64_t version, Items dataItems);

  private:
    int64_t dataId_;
    int64_t version_;
    Items dataItems_;
};

// The items of a property; its `dataId` is the property id. The language items that the four-argument
// form accepts are not kept: a response carries no language items.
class VLParsedPropertyDataResponse : public VLParsedDataResponse {
  public:
    static std::shared_ptr<VLParsedPropertyDataResponse> initWithPropertyId_version_dataItems(
        int64_t propertyId, int64_t version, Items dataItems);
    static std::shared_ptr<VLParsedPropertyDataResponse>
    initWithPropertyId_version_dataItems_languageDataItems(int64_t propertyId, int64_t version,
                                                           Items dataItems,
                                                           const LanguageItems& languageDataItems);

  private:
    using VLParsedDataResponse::VLParsedDataResponse;
};

// The items of a building; its `dataId` is the building id. As for a property, language items are not
// kept.
class VLParsedBuildingDataResponse : public VLParsedDataResponse {
  public:
    static std::shared_ptr<VLParsedBuildingDataResponse> initWithBuildingId_version_dataItems(
        int64_t buildingId, int64_t version, Items dataItems);
    static std::shared_ptr<VLParsedBuildingDataResponse>
    initWithBuildingId_version_dataItems_languageDataItems(int64_t buildingId, int64_t version,
                                                           Items dataItems,
                                                           const LanguageItems& languageDataItems);

  private:
    using VLParsedDataResponse::VLParsedDataResponse;
};

// A block of venue content.
class VLParsedContentResponse : public PlatformObject {
  public:
    static std::shared_ptr<VLParsedContentResponse>
    initWithDataId_dataType_contentType_dataVersion_licenceId_compressedData(int64_t dataId, int64_t dataType,
                                                                             int64_t contentType,
                                                                             int64_t dataVersion,
                                                                             std::string licenceId,
                                                                             VLData compressedData);

    int64_t dataId() const { return dataId_; }
    int64_t dataType() const { return dataType_; }
    // A content type code.
    int64_t contentType() const { return contentType_; }
    int64_t dataVersion() const { return dataVersion_; }
    // The client key that the content was requested with.
    const std::string& licenceId() const { return licenceId_; }
    VLData compressedData() const { return compressedData_; }

  private:
    VLParsedContentResponse() = default;

    int64_t dataId_ = 0;
    int64_t dataType_ = 0;
    int64_t contentType_ = 0;
    int64_t dataVersion_ = 0;
    std::string licenceId_;
    VLData compressedData_;
};

// The compressed property list and the compressed category list.
class VLParsedPropertyListAndCategoryResponse : public PlatformObject {
  public:
    static std::shared_ptr<VLParsedPropertyListAndCategoryResponse>
    initWithCompressProperties_compressedCategories(VLData compressedProperties, VLData compressedCategories);

    VLData compressedProperties() const { return compressedProperties_; }
    VLData compressedCategories() const { return compressedCategories_; }

  private:
    VLParsedPropertyListAndCategoryResponse() = default;

    VLData compressedProperties_;
    VLData compressedCategories_;
};

}  // namespace Velnora

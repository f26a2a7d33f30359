#pragma once

// One default map-icon style of a property: the icon the map draws for entities of a type when their
// own content names none. A property's record keeps its styles by icon id. Styles are shared between the
// records and callers that hold them; every accessor takes the style's lock.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "sdk/content/GuardedFields.h"
#include "sdk/persistence/MapIconsDO.h"

namespace Velnora {

class CMSDefaultIconStyle : protected GuardedFields {
  public:
    CMSDefaultIconStyle(std::string iconId, std::string imageBaseUrl)
        : imageBaseUrl_(std::move(imageBaseUrl)), iconId_(std::move(iconId)) {}
    virtual ~CMSDefaultIconStyle() = default;

    // The style of a stored icon under `imageBaseUrl` (the property's, not the icon's own); null for an
    // icon the store kept without an id.
    static std::shared_ptr<CMSDefaultIconStyle> fromStored(const MapIconsDO& icon, std::string imageBaseUrl) {
        if (icon.iconId.empty()) return nullptr;
        auto style = std::make_shared<CMSDefaultIconStyle>(icon.iconId, std::move(imageBaseUrl));
        style->setChildIconId(icon.childIconId);
        style->setType(icon.type);
        style->setEntityType(icon.entityType);
        style->setSubEntityType(icon.subEntityType);
        style->setSize(icon.size);
        return style;
    }

    // The address the icon's images are found under.
    std::string imageBaseUrl() const { return read(imageBaseUrl_); }
    void setImageBaseUrl(std::string value) { write(imageBaseUrl_, std::move(value)); }
    std::string iconId() const { return read(iconId_); }
    void setIconId(std::string value) { write(iconId_, std::move(value)); }
    // A second icon given with this one.
    std::optional<std::string> childIconId() const { return read(childIconId_); }
    void setChildIconId(std::optional<std::string> value) { write(childIconId_, std::move(value)); }
    std::optional<float> size() const { return read(size_); }
    void setSize(std::optional<float> value) { write(size_, value); }
    // The kind of icon, as the content server names it.
    std::optional<std::string> type() const { return read(type_); }
    void setType(std::optional<std::string> value) { write(type_, std::move(value)); }
    // The entity type and sub-type the icon is given for; -1 until set.
    std::optional<int64_t> entityType() const { return read(entityType_); }
    void setEntityType(std::optional<int64_t> value) { write(entityType_, value); }
    std::optional<int64_t> subEntityType() const { return read(subEntityType_); }
    void setSubEntityType(std::optional<int64_t> value) { write(subEntityType_, value); }

    // "<iconId> = <type> ", with "Unknown Type" for a style without a type.
    std::string description() const {
        VelnoraCpp::MutexLock hold(fieldsMutex_);
        return iconId_ + " = " + type_.value_or("Unknown Type") + " ";
    }

  private:
    // `fieldsMutex_` (GuardedFields) guards every field below.
    std::string imageBaseUrl_;
    std::string iconId_;
    std::optional<std::string> childIconId_;
    std::optional<float> size_;
    std::optional<std::string> type_;
    std::optional<int64_t> entityType_ = -1;
    std::optional<int64_t> subEntityType_ = -1;
};

}  // namespace Velnora

#pragma once

#include <string>

namespace PositioningProto {
class BuildingCartoCssZipFile;
class PropertyCartoCssZipFile;
}  // namespace PositioningProto

namespace VelnoraCpp {

// The file-storage identifier of a property's or building's map-style archive, as its map data names it.
// A copyable value, read-only once built.
class CartoCssFileInfo {
  public:
    // The identifier of the message's archive (its "filerid"; empty when the message has none).
    explicit CartoCssFileInfo(const PositioningProto::PropertyCartoCssZipFile& message);
    explicit CartoCssFileInfo(const PositioningProto::BuildingCartoCssZipFile& message);
    virtual ~CartoCssFileInfo() = default;

    // The archive's identifier in the file-storage service.
    const std::string& getFilerId() const { return filerId_; }

  private:
    std::string filerId_;
};

}  // namespace VelnoraCpp

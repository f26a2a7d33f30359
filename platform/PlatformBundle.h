#pragma once

// A resource bundle of the platform: a folder holding resources by name and type ("fr.lproj" is the
// resource "fr" of type "lproj") and text tables. A table named T is the file "T.json" of the bundle, a
// JSON object from key to translated text; the default table is "Localizable". Bundles are immutable
// values; every operation may be called from any thread. Its information dictionary is the file
// "Info.json".

#include <memory>
#include <optional>
#include <string>

#include "platform/PlatformImage.h"

namespace Velnora {

class PlatformBundle {
  public:
    // The bundle at folder `path`, or null when there is no such folder.
    static std::shared_ptr<const PlatformBundle> bundleWithPath(const std::string& path);
    // The SDK's own bundle: the folder set by `setFrameworkBundlePath`, or until then the application's
    // resource directory (PlatformResources). Null when that folder does not exist. Its information
    // dictionary's "VLDatabaseVersion" is the version of the map-data store's layout: a new value makes
    // the next start wipe the stored map data.
    static std::shared_ptr<const PlatformBundle> frameworkBundle();
    static void setFrameworkBundlePath(std::string path);
    // The host application's bundle: its resource directory (PlatformResources). Null when that folder
    // does not exist.
    static std::shared_ptr<const PlatformBundle> mainBundle();

    // The bundle's folder.
    const std::string& path() const { return path_; }

    // The path of resource `name` of type `type` (an exact file or folder name, no fallback), or
    // nothing. Without a name: the first resource of that type in the order of their names. A name
    // holding '/' or naming "." or ".." is no resource.
    std::optional<std::string> pathForResource(const std::optional<std::string>& name,
                                               const std::string& type) const;

    // The text for `key` in the table `table` (the default table when empty). A missing key, table or
    // unreadable table gives `value`, or `key` itself when `value` is empty; an unreadable table is
    // also logged.
    std::string localizedString(const std::string& key, const std::string& value,
                                const std::string& table = "") const;

    // The text under `key` in the bundle's information dictionary (its file "Info.json", a JSON
    // object); nothing when the bundle has none, the key is missing or its value is not a text.
    std::optional<std::string> infoString(const std::string& key) const;

    // The image named `name`: the bundle's file "<name>.png", else "<name>.jpg", decoded at scale 1;
    // null when neither is there or decodes.
    std::shared_ptr<const PlatformImage> imageNamed(const std::string& name) const;

  private:
    explicit PlatformBundle(std::string path) : path_(std::move(path)) {}

    std::string path_;
};

}  // namespace Velnora

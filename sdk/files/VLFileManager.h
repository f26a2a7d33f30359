#pragma once

// A set of identified items kept in memory (item id to item) and saved as one JSON object, member name
// the id, in a file of the Documents folder. A concrete store names its file (`filename`) and adds its own
// operations. Changes stay in memory until `save()`; the file is read only by `setup()`. Every operation
// on the items takes the store's lock, so a store may be used from any thread and each change is whole.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/AtomicFile.h"
#include "platform/PlatformSandbox.h"
#include "sdk/files/VLFileItem.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

template <typename Item>
class VLFileManager {
    static_assert(std::is_base_of_v<VLFileItem, Item>, "a file item store keeps VLFileItem items");

  public:
    VLFileManager() = default;
    virtual ~VLFileManager() = default;
    VLFileManager(const VLFileManager&) = delete;
    VLFileManager& operator=(const VLFileManager&) = delete;

    // The store's file name inside the Documents folder.
    virtual std::string filename() const {
        VLPrint::p(VLPrint::Level::error, __FILE__, "filename", __LINE__, "override filename required.");
        return "default";
    }

    // Loads the file into the store, replacing what it held, after removing the temporary files that
    // saves of it killed before their rename left. A missing or unreadable file, or one that is not an
    // object of readable items, leaves the store as it was, with a warning.
    virtual void setup() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (const std::optional<std::string> path = getFileURL()) AtomicFile::removeLeftovers(*path);
        load();
    }

    // Files `value` under `id`, replacing any item there.
    void set(const std::string& id, const Item& value) {
        std::lock_guard<std::mutex> lock(mutex_);
        map_.insert_or_assign(id, value);
    }
    // The item filed under `id`, or nothing.
    std::optional<Item> get(const std::string& id) const {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = map_.find(id);
        if (found == map_.end()) return std::nullopt;
        return found->second;
    }
    // Every item held, in no defined order.
    std::vector<Item> getAll() const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Item> items;
        items.reserve(map_.size());
        for (const auto& entry : map_) items.push_back(entry.second);
        return items;
    }
    // Removes the item filed under `id`; logs when there is none.
    void remove(const std::string& id) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (map_.erase(id) == 0) {
            VLPrint::p(VLPrint::Level::error, __FILE__, "remove(id:)", __LINE__,
                       "remove item id: %s, but item not exists", id.c_str());
        }
    }
    // Files `item` under its own id, replacing any item there.
    void insert(const Item& item) { set(item.getId(), item); }

    // The Documents folder, created when missing; nothing when it cannot be had.
    std::optional<std::string> getDocumentDirURL() const {
        const std::string folder = PlatformSandbox::documentsDirectory();
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
        return folder;
    }
    // Whether a file or a folder exists at the absolute path `path`.
    bool exists(const std::string& path) const {
        std::error_code error;
        return std::filesystem::exists(path, error);
    }
    // Copies the file at `from` to `to`, replacing what is there. False, with an error line, when the
    // copy fails; what was at `to` may then be gone.
    bool copy(const std::string& from, const std::string& to) const {
        std::error_code error;
        std::filesystem::remove_all(to, error);
        if (std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error) &&
            !error)
            return true;
        if (!error) error = std::make_error_code(std::errc::io_error);
        VLPrint::p(VLPrint::Level::error, __FILE__, "copy(from:to:)", __LINE__, "File copied failed. %s",
                   error.message().c_str());
        return false;
    }
    // Makes the folder `path` with every missing folder above it; an existing folder is no failure.
    void createSubfolder(const std::string& path) const {
        std::error_code error;
        std::filesystem::create_directories(path, error);
        if (error || !std::filesystem::is_directory(path, error)) {
            VLPrint::p(VLPrint::Level::warning, __FILE__, "createSubfolder(path:)", __LINE__,
                       "Cannot create subfolder");
        }
    }

    // Writes every item to the file, replacing it in one step; on failure the old file stays.
    void save() {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::optional<std::string> path = getFileURL();
        if (!path) return;
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [id, item] : map_) object[id] = item.toJson();
        std::string text;
        try {
            text = object.dump(4);
        } catch (const nlohmann::json::exception&) {
            text.clear();
        }
        if (text.empty() || !AtomicFile::write(*path, text, "VLFileManager")) {
            VLPrint::p(VLPrint::Level::error, __FILE__, "save()", __LINE__,
                       "saving map value on to disk, cannot transfer into JSON data.");
        }
    }

  private:
    std::optional<std::string> getFileURL() const {
        const std::optional<std::string> folder = getDocumentDirURL();
        if (!folder) return std::nullopt;
        return (std::filesystem::path(*folder) / filename()).string();
    }

    void load() {
        const std::optional<std::string> path = getFileURL();
        if (!path) return;
        std::optional<std::map<std::string, Item>> loaded;
        if (std::ifstream in{*path, std::ios::binary}) {
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            loaded = read(text);
        }
        if (!loaded) {
            VLPrint::p(
                VLPrint::Level::warning, __FILE__, "load()", __LINE__,
                "loading arrayJSON from disk, cannot create the json array from disk file, do you have "
                "files stored in local? Filename: %s",
                filename().c_str());
            return;
        }
        map_ = std::move(*loaded);
    }

    // The items of a store file, or nothing when the text is not a JSON object of readable items.
    static std::optional<std::map<std::string, Item>> read(const std::string& text) {
        const nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
        if (!object.is_object()) return std::nullopt;
        std::map<std::string, Item> items;
        for (const auto& [id, value] : object.items()) {
            std::optional<Item> item = Item::fromJson(value);
            if (!item) return std::nullopt;
            items.insert_or_assign(id, std::move(*item));
        }
        return items;
    }

    mutable std::mutex mutex_;
    std::map<std::string, Item> map_;
};

}  // namespace Velnora

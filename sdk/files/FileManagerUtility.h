#pragma once

// Where the file-storage files of map styles and map tiles lie on the device, and the file tests, reads
// and removals by path that go with them. A file-storage file is "<Library>/filer/<folder>/<id>.zip"
// for the folder "map_styles" (exactly so written) and "<Library>/filer/<folder>/<id>.mbtiles" for any
// other folder.
//
// File-storage ids and folder names come from server replies, so only plain names are taken (letters,
// digits, '.', '_' and '-', not starting with '.'); any other one names no file.
//
// No state: every operation runs on the caller's thread and may be called from any thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Velnora {

class FileManagerUtility {
  public:
    // The folder under "<Library>/filer" whose files take the ".zip" extension.
    static constexpr char kMapStylesFolder[] = "map_styles";

    // The process-wide instance, made on first use (thread-safe) and kept for the process.
    static FileManagerUtility& shared();

    FileManagerUtility() = default;
    virtual ~FileManagerUtility() = default;

    // Removes what is at `path` (a folder with all it holds). True when nothing is left there.
    virtual bool removeFile(const std::string& path) const;
    // Whether a file or a folder exists at `path`.
    virtual bool fileExist(const std::string& path) const;
    // The whole content of the file at `path`; nothing, with a warning, when it cannot be read.
    virtual std::optional<std::vector<uint8_t>> fetchDataFromFile(const std::string& path) const;
    // The absolute path of the file-storage file `filerId` of folder `parentDir` when something exists
    // there, otherwise nothing.
    virtual std::optional<std::string> getFilePathFor(const std::string& filerId,
                                                      const std::string& parentDir) const;

    // Whether `location` names an existing folder; false for a file, for nothing, and when the entry
    // cannot be examined.
    static bool isDirectory(const std::filesystem::path& location);
};

}  // namespace Velnora

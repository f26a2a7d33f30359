#pragma once

// Unpacks a zip archive that came from a server into a folder. Only top-level file entries with a plain
// name are written; an entry in a sub-folder, a folder entry or a name that could leave the folder
// ("..", an absolute path) is passed over. Each entry is written under a temporary name in the folder
// and renamed into place once complete, so the folder never shows a torn entry under its own name.

#include <string>

namespace Velnora {

class ZipArchiveReader {
  public:
    ZipArchiveReader() = delete;

    // Unpacks the archive at `archivePath` into the existing folder `folder`, replacing entries of the
    // same name. False when the file is not a readable zip archive or an entry cannot be read or
    // written (entries written before stay); true otherwise. Any thread.
    static bool unzipFile(const std::string& archivePath, const std::string& folder);
};

}  // namespace Velnora

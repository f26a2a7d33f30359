#pragma once

// Unpacks a zip archive that came from a server into a folder. The archive is taken whole or not at all:
// every entry must be a top-level file with a plain name (no folder part, no "/" or "\", not "." or
// "..", not absolute, no name twice), and the archive must stay within the entry count and the unpacked
// size of its limits, or nothing is written. Each entry is written under a temporary name in the folder
// and renamed into place once complete, so the folder never shows a torn entry under its own name; when
// an entry fails part way, the entries that this call wrote are removed again.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Velnora {

class ZipArchiveReader {
  public:
    ZipArchiveReader() = delete;

    // What one archive may hold. The defaults are far above any file set of a venue.
    struct Limits {
        size_t maxEntries = 10000;
        uint64_t maxTotalBytes = uint64_t{2} << 30;  // all entries unpacked, 2 GiB
    };

    // Unpacks the archive at `archivePath` into the existing folder `folder`, replacing entries of the
    // same name. False, with a warning that says why and nothing written, when the file is not a
    // readable zip archive, an entry's name is not a plain top-level name, a name comes twice, or the
    // archive goes beyond `limits` (the sizes the entries declare, and the bytes they really unpack to);
    // false too when an entry cannot be read or written. True otherwise. Any thread.
    static bool unzipFile(const std::string& archivePath, const std::string& folder, const Limits& limits);
    static bool unzipFile(const std::string& archivePath, const std::string& folder) {
        return unzipFile(archivePath, folder, Limits{});
    }

    // Whether `name`, an entry's name as the archive stores it, may be written into the folder as is.
    static bool isTopLevelFileName(const std::string& name);
};

}  // namespace Velnora

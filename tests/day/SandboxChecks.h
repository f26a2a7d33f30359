#pragma once

// What the day leaves in its sandbox, checked once every SDK process has ended: the SQLite stores, whole
// and readable, and the temporary files that writes killed half-way would leave.

#include <cstdint>
#include <string>
#include <vector>

namespace Velnora::Day {

// One SQLite store of the sandbox, as it opened.
struct StoreCheck {
    std::string path;
    bool opens = false;
    // "ok", or what integrity_check, the foreign-key check or a read of its rows reported first.
    std::string verdict;
    int64_t tables = 0;
    int64_t rows = 0;
};

// Every file under `sandbox` that is an SQLite database (by its header), checked: it opens, passes
// `PRAGMA integrity_check` and `PRAGMA foreign_key_check`, and every row of every table reads whole,
// each column's value fetched.
std::vector<StoreCheck> checkStores(const std::string& sandbox);

// The map-data and analytics store ("Documents/DataModel.sqlite") against the files it names: each
// downloaded map-data row's payload (in the row or in its payload file) and each unsent analytics
// package's file is whole gzip data, and every file in the analytics folder has its row. The problems
// found, one line each; empty when everything agrees.
struct MapDataStoreCheck {
    int64_t payloads = 0;
    int64_t packages = 0;
    std::vector<std::string> problems;
};
MapDataStoreCheck checkMapDataStore(const std::string& sandbox);

// The content store ("Library/CMSDataModel2.sqlite"): each building's saved record and its entities, which
// a save writes in one transaction, so every entity row of a building carries its record's content
// version. The problems found, one line each.
struct ContentStoreCheck {
    int64_t buildings = 0;
    int64_t entities = 0;
    std::vector<std::string> problems;
};
ContentStoreCheck checkContentStore(const std::string& sandbox);

// The files under `sandbox` that a write left behind: temporary files of atomic writes and downloads
// (".<name>.XXXXXX", ".<name>.part<n>"), "*.tmp" files and SQLite rollback journals.
std::vector<std::string> leftoverTemporaryFiles(const std::string& sandbox);

}  // namespace Velnora::Day

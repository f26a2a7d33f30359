#pragma once

// What the downloader's tests share: zip archives made in memory, as the file-storage service sends
// them, and the server roots pointed at a loopback server that stands for the positioning-data server
// and the file-storage service. Free of the test framework, so that benchmarks use it too: a libzip
// failure throws, which fails the test or stops the benchmark.

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "sdk/network/VLUrlManager.h"

namespace Velnora::StoreTest {

// A zip archive holding `entries` (name, bytes) in order, the names as given.
inline std::vector<uint8_t> zipOf(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* entry = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (zip_file_add(archive, name.c_str(), entry, ZIP_FL_ENC_UTF_8) < 0)
            throw std::runtime_error("cannot add " + name + " to a zip archive");
    }
    if (zip_close(archive) != 0 || zip_source_open(buffer) != 0)
        throw std::runtime_error("cannot write a zip archive");
    zip_source_seek(buffer, 0, SEEK_END);
    std::vector<uint8_t> out(static_cast<size_t>(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

// The positioning-data server's file list of property 12 at version 3: one item of version 3 per
// (data type, file-storage identifier) of `files`, in order.
inline std::string propertyFileList(const std::vector<std::pair<int, std::string>>& files) {
    std::string items;
    for (const auto& [type, id] : files) {
        if (!items.empty()) items += ",";
        items += R"({"mapDataId":12,"itemDataType":)" + std::to_string(type) +
                 R"(,"itemDataVersion":3,"languageCode":0,"dataId":")" + id +
                 R"(","sizeKb":1,"totalDownloadSize":1})";
    }
    return R"({"mapDataId":12,"version":3,"totalDownloadSize":2,"dataItems":[)" + items + "]}";
}

// Points the positioning-data and file-storage roots at the server of `base` ("http://127.0.0.1:<port>").
inline void pointMapDataRootsAt(const std::string& base) {
    VLServerRoots roots;
    roots.productionPositioningRoot = base + "/";
    roots.productionFilterDataRoot = base + "/api/v1/";
    VLUrlManager::setServerRoots(roots);
}

}  // namespace Velnora::StoreTest

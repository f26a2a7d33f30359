#pragma once

// Reading back what a calibration recording hands over: the one entry of a package map and the
// data-capture package its bytes hold.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/proto/CalibrationProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp::TestSupport {

// The bytes under `key`, with a failure when the map holds anything else.
inline std::vector<char> onlyEntry(const HashMap<int32_t, ByteArray>& packages, int32_t key) {
    EXPECT_EQ(packages.size(), 1u);
    const std::shared_ptr<ByteArray> bytes = packages.get(key);
    EXPECT_NE(bytes, nullptr) << "no entry under " << key;
    return bytes != nullptr ? bytes->getCharArray() : std::vector<char>();
}

// The data-capture package of the map's entry under key 3.
inline CalibrationProto::DataCapturePackage dataCapturePackage(const HashMap<int32_t, ByteArray>& packages) {
    const std::vector<char> bytes = onlyEntry(packages, CalibrationProto::CALIBRATION_TYPE_DATA_CAPTURE);
    CalibrationProto::DataCapturePackage package;
    EXPECT_TRUE(package.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
    return package;
}

}  // namespace VelnoraCpp::TestSupport

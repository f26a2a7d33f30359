#pragma once

// Server replies written as JSON text in tests, decoded into their records.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "sdk/models/JsonDecoder.h"

namespace VelnoraCpp::TestSupport {

// The record `json` decodes into; a failure fails the test (with the decoding error) and gives an empty
// record.
template <class T>
T decodeReply(const std::string& json) {
    Velnora::DecodeResult<T> result = Velnora::JsonDecoder::decode<T>(json);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().description());
    return result.ok() ? std::move(result).value() : T{};
}

}  // namespace VelnoraCpp::TestSupport

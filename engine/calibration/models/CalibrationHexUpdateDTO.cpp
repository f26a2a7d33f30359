/*
 * Carries a batch of hexagon entries to and from JSON under an update id and a user id. A new
 * batch gets a generated update id, which a successful read replaces with the received one.
 * sharedUserId is static and is not applied by the constructor, so the caller chooses which form
 * of the user id the batch holds.
 */
#include "engine/calibration/models/CalibrationHexUpdateDTO.h"

#include <openssl/evp.h>

#include <cstdio>
#include <utility>

#include "engine/core/Current.h"
#include "engine/utils/helpers/JsonMember.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

CalibrationHexUpdateDTO::CalibrationHexUpdateDTO() : CalibrationHexUpdateDTO(std::string()) {}

CalibrationHexUpdateDTO::CalibrationHexUpdateDTO(std::string userId)
    : hexUpdateId_(Current::generateUID()), userId_(std::move(userId)) {}

std::string CalibrationHexUpdateDTO::sharedUserId(const std::string& userId) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest returns 1 on success and sets length, 32 bytes for SHA-256, which makes 64
    // characters of text. A failure gives an empty string.
    if (EVP_Digest(userId.data(), userId.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return std::string();
    std::string text;
    text.reserve(length * 2);
    static constexpr char kHex[] = "0123456789abcdef";
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so byte 0x3f becomes "3f". The bytes are unsigned, which keeps the
        // table index within 0 to 15.
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0x0f]);
    }
    return text;
}

bool CalibrationHexUpdateDTO::deserializeFromObj(const rapidjson::Value& obj) {
    std::string updateId;
    std::string userId;
    if (!JsonMember::readString(obj, "HexUpdateUID", &updateId) ||
        !JsonMember::readString(obj, "UserUID", &userId)) {
        return false;
    }
    if (!obj.HasMember("Updates")) {
        debugLog.e("CalibrationHexUpdateDTO deserialize failed due to cannot find updates field");
        return false;
    }
    const rapidjson::Value& updates = obj["Updates"];
    // A batch without entries is written as an empty array, which this test refuses on reading.
    if (!updates.IsArray() || updates.Empty()) {
        debugLog.e("CalibrationHexUpdateDTO deserialize failed due to non-array or empty updates list");
        return false;
    }
    // Nothing is replaced before this point, so a refused object leaves the batch as it was. From
    // here the read succeeds, even when no element is readable and the list ends up empty.
    hexUpdateId_ = std::move(updateId);
    userId_ = std::move(userId);
    hexes_.clear();
    for (const rapidjson::Value& element : updates.GetArray()) {
        if (!element.IsObject()) continue;
        CalibrationHex hex;
        if (hex.deserializeFromObj(element)) hexes_.push_back(hex);
    }
    return true;
}

bool CalibrationHexUpdateDTO::serializeToWriter(Writer* writer) const {
    if (!writer->StartObject()) return false;
    // The length is passed explicitly, so the text does not end at an embedded zero byte.
    if (!writer->Key("HexUpdateUID") ||
        !writer->String(hexUpdateId_.c_str(), static_cast<rapidjson::SizeType>(hexUpdateId_.size()))) {
        return false;
    }
    if (!writer->Key("UserUID") ||
        !writer->String(userId_.c_str(), static_cast<rapidjson::SizeType>(userId_.size()))) {
        return false;
    }
    if (!writer->Key("Updates") || !writer->StartArray()) return false;
    for (const CalibrationHex& hex : hexes_) {
        if (!hex.serializeToWriter(writer)) return false;
    }
    return writer->EndArray() && writer->EndObject();
}

}  // namespace VelnoraCpp

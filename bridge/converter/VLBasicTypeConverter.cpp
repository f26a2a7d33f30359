#include "bridge/converter/VLBasicTypeConverter.h"

#include "platform/TextFile.h"

namespace Velnora {

VLData VLBasicTypeConverter::convertFromByteArray(const VelnoraCpp::ByteArray& bytes) {
    const std::vector<char> chars = bytes.getCharArray();
    return std::make_shared<const std::vector<uint8_t>>(chars.begin(), chars.end());
}

VelnoraCpp::ByteArray VLBasicTypeConverter::convertToByteArray(const VLData& data) {
    // The data is read-only: the engine's array shares it rather than holding a copy beside it.
    return VelnoraCpp::ByteArray(data);
}

std::string VLBasicTypeConverter::convertFromString(const std::string& text) { return repairUtf8(text); }

std::unordered_map<int32_t, std::string> VLBasicTypeConverter::convertFromIntMap(
    const VelnoraCpp::HashMap<int32_t, VelnoraCpp::StringVal>& map) {
    std::unordered_map<int32_t, std::string> out;
    out.reserve(map.size());
    for (const auto& [key, value] : map)
        out.emplace(key, value ? convertFromString(value->get()) : std::string());
    return out;
}

std::unordered_set<int32_t> VLBasicTypeConverter::convertFromHashSet(
    const VelnoraCpp::HashSet<int32_t>& set) {
    return std::unordered_set<int32_t>(set.begin(), set.end());
}

std::vector<int32_t> VLBasicTypeConverter::convertFromIntVector(const std::vector<int32_t>& values) {
    return values;
}

std::vector<std::string> VLBasicTypeConverter::convertFromStringVector(
    const std::vector<std::string>& values) {
    std::vector<std::string> out;
    out.reserve(values.size());
    for (const std::string& value : values) out.push_back(convertFromString(value));
    return out;
}

}  // namespace Velnora

#pragma once

// Encoding of the reply records into JSON that the decoder reads back into the same values.
//
// A record is written from its `jsonFields()` list: required members always, optional ones only when
// they hold a value (never as null); a record of another JSON form writes itself with
// `nlohmann::json encode() const`. Inside maps and
// lists an empty optional value is written as null, so that a language without text survives.

#include <optional>
#include <string>
#include <tuple>

#include <nlohmann/json.hpp>

#include "sdk/models/JsonField.h"
#include "sdk/models/JsonValueTraits.h"

namespace Velnora {

class JsonEncoder {
  public:
    /// Compact JSON text of `value`, or nothing when it cannot be written (a number that is not finite, a
    /// text that is not UTF-8). Never throws.
    template <class T>
    static std::optional<std::string> encode(const T& value) {
        try {
            nlohmann::json json = toJson(value);
            if (!allNumbersFinite(json)) return std::nullopt;
            return json.dump();
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    /// The JSON value of `value`, unchecked; `encode` is the checked form.
    template <class T>
    static nlohmann::json toJson(const T& value) {
        using namespace JsonValueTraits;
        if constexpr (IsOptional<T>::value) {
            return value ? toJson(*value) : nlohmann::json(nullptr);
        } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
            nlohmann::json array = nlohmann::json::array();
            for (const auto& element : value) array.push_back(toJson(element));
            return array;
        } else if constexpr (IsTextMap<T>::value || IsIdMap<T>::value) {
            nlohmann::json object = nlohmann::json::object();
            for (const auto& [key, element] : value) {
                if constexpr (IsIdMap<T>::value) {
                    object[std::to_string(key)] = toJson(element);
                } else {
                    object[key] = toJson(element);
                }
            }
            return object;
        } else if constexpr (std::is_same_v<T, float>) {
            return nlohmann::json(static_cast<double>(value));
        } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
            return nlohmann::json(value);
        } else if constexpr (JsonRecord<T>) {
            nlohmann::json object = nlohmann::json::object();
            std::apply([&](const auto&... field) { (putField(object, value, field), ...); }, T::jsonFields());
            return object;
        } else {
            return value.encode();
        }
    }

    /// Writes `value` under `key`.
    template <class T>
    static void put(nlohmann::json& object, const char* key, const T& value) {
        object[key] = toJson(value);
    }

    /// Writes `value` under `key` only when it holds a value.
    template <class T>
    static void putIfPresent(nlohmann::json& object, const char* key, const std::optional<T>& value) {
        if (value) object[key] = toJson(*value);
    }

    /// Writes one key of a record: a required member always, an optional one only when it holds a value.
    template <class T, class Record, class Member>
    static void putField(nlohmann::json& object, const T& record, const JsonField<Record, Member>& field) {
        if constexpr (JsonValueTraits::IsOptional<Member>::value) {
            putIfPresent(object, field.key, record.*field.member);
        } else {
            put(object, field.key, record.*field.member);
        }
    }

    /// False when some number in `json` is infinite or not a number.
    static bool allNumbersFinite(const nlohmann::json& json);
};

}  // namespace Velnora

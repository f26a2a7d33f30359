#pragma once

// Encoding of the reply records into JSON that the decoder reads back into the same values.
//
// A record is written from its `jsonFields()` list, in that order: required members always, optional
// ones only when they hold a value (never as null); a record of another JSON form writes itself with
// `bool encode(JsonWriter&) const`. Inside maps and lists an empty optional value is written as null,
// so that a language without text survives. Numbers are written in the shortest form that reads back
// as the same double; a single-precision field is written as its exact value widened to double, so it
// reads back as the same float.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

#include "sdk/models/JsonField.h"
#include "sdk/models/JsonValueTraits.h"
#include "sdk/models/JsonWriter.h"

namespace Velnora {

class JsonEncoder {
  public:
    /// Compact JSON text of `value`, or nothing when it cannot be written (a number that is not finite, a
    /// text that is not UTF-8). Never throws.
    template <class T>
    static std::optional<std::string> encode(const T& value) {
        JsonWriter out;
        if (!write(out, value)) return std::nullopt;
        return std::string(out.buffer.GetString(), out.buffer.GetSize());
    }

    /// Writes `value` as one JSON value; false when the writer refused it.
    template <class T>
    static bool write(JsonWriter& out, const T& value) {
        using namespace JsonValueTraits;
        auto& writer = out.writer;
        if constexpr (IsOptional<T>::value) {
            return value ? write(out, *value) : writer.Null();
        } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
            writer.StartArray();
            for (const auto& element : value) {
                if (!write(out, element)) return false;
            }
            return writer.EndArray();
        } else if constexpr (IsTextMap<T>::value || IsIdMap<T>::value) {
            writer.StartObject();
            for (const auto& [key, element] : value) {
                bool keyWritten = false;
                if constexpr (IsIdMap<T>::value) {
                    const std::string name = std::to_string(key);
                    keyWritten = writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
                } else {
                    keyWritten = writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
                }
                if (!keyWritten || !write(out, element)) return false;
            }
            return writer.EndObject();
        } else if constexpr (std::is_same_v<T, bool>) {
            return writer.Bool(value);
        } else if constexpr (std::is_floating_point_v<T>) {
            return writer.Double(static_cast<double>(value));
        } else if constexpr (std::is_integral_v<T>) {
            return writer.Int64(static_cast<std::int64_t>(value));
        } else if constexpr (std::is_same_v<T, std::string>) {
            return writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
        } else if constexpr (JsonRecord<T>) {
            writer.StartObject();
            const bool ok = std::apply(
                [&](const auto&... field) { return (putField(out, value, field) && ...); }, T::jsonFields());
            return ok && writer.EndObject();
        } else {
            return value.encode(out);
        }
    }

    /// Writes `value` under `key`.
    template <class T>
    static bool put(JsonWriter& out, const char* key, const T& value) {
        return out.writer.Key(key) && write(out, value);
    }

    /// Writes `value` under `key` only when it holds a value.
    template <class T>
    static bool putIfPresent(JsonWriter& out, const char* key, const std::optional<T>& value) {
        return !value || put(out, key, *value);
    }

    /// Writes one key of a record: a required member always, an optional one only when it holds a value.
    template <class T, class Record, class Member>
    static bool putField(JsonWriter& out, const T& record, const JsonField<Record, Member>& field) {
        if constexpr (JsonValueTraits::IsOptional<Member>::value) {
            return putIfPresent(out, field.key, record.*field.member);
        } else {
            return put(out, field.key, record.*field.member);
        }
    }
};

}  // namespace Velnora

#pragma once

// Decoding of the servers' JSON replies into their records.
//
// A record lists its keys with `jsonFields()` (JsonField.h), or, when its JSON form is not one object of
// named keys, decodes itself with a static `decode(JsonDecoder&, Record&)`. Keys are read in order; the
// first failure is kept with its coding path and
// ends the decoding, so no partial record is used. A member name repeated in one object takes its last
// value (the parser keeps the last); two member names that spell one identifier of an integer-keyed map
// ("5" and "+5") fail the decoding, since the map cannot hold both. The decoder walks only as deep as the
// records' shapes reach, so deeply nested input costs no stack. Nothing here throws: bad bytes give a
// `DecodingError`.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/models/DecodeResult.h"
#include "sdk/models/DecodingError.h"
#include "sdk/models/JsonField.h"
#include "sdk/models/JsonValueTraits.h"

namespace Velnora {

class JsonDecoder {
  public:
    /// Parses `bytes` as JSON and decodes the value into a `T` (a record, a list or a map of records).
    /// Bytes that are not JSON give a `dataCorrupted` failure with an empty path.
    template <class T>
    static DecodeResult<T> decode(std::string_view bytes) {
        nlohmann::json root = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (root.is_discarded()) {
            return DecodingError{DecodingErrorKind::dataCorrupted, "", "The given data was not valid JSON."};
        }
        return fromJson<T>(root);
    }

    /// Decodes an already parsed JSON value into a `T`.
    template <class T>
    static DecodeResult<T> fromJson(const nlohmann::json& root) {
        JsonDecoder decoder(root);
        T value{};
        if (!decoder.read(value)) return *decoder.error_;
        return value;
    }

    /// The value the decoder stands on.
    const nlohmann::json& current() const { return *current_; }

    /// Fails with `typeMismatch` unless the current value is an object.
    bool expectObject();

    /// Reads the member `key` of the current object into `out`: a missing key fails with `keyNotFound`, a
    /// null with `valueNotFound` (unless `T` is itself optional), another JSON type with `typeMismatch`.
    template <class T>
    bool required(const char* key, T& out) {
        auto member = current_->find(key);
        if (member == current_->end()) {
            return failAt(key, DecodingErrorKind::keyNotFound,
                          std::string("No value associated with key \"") + key + "\".");
        }
        return descend(key, *member, out);
    }

    /// Reads the member `key` of the current object when it is present and not null; else leaves `out`
    /// empty. A present value of another JSON type fails as in `required`.
    template <class T>
    bool optional(const char* key, std::optional<T>& out) {
        out.reset();
        auto member = current_->find(key);
        if (member == current_->end() || member->is_null()) return true;
        T inner{};
        if (!descend(key, *member, inner)) return false;
        out = std::move(inner);
        return true;
    }

    /// Reads the current value as a `T`.
    template <class T>
    bool read(T& out) {
        using namespace JsonValueTraits;
        if constexpr (IsOptional<T>::value) {
            if (current_->is_null()) {
                out.reset();
                return true;
            }
            typename T::value_type inner{};
            if (!read(inner)) return false;
            out = std::move(inner);
            return true;
        } else {
            if (current_->is_null()) {
                return fail(DecodingErrorKind::valueNotFound, "Expected a value but found null instead.");
            }
            if constexpr (IsVector<T>::value) {
                return readArray(out);
            } else if constexpr (IsSet<T>::value) {
                std::vector<typename T::value_type> elements;
                if (!readArray(elements)) return false;
                out = T(elements.begin(), elements.end());
                return true;
            } else if constexpr (IsTextMap<T>::value || IsIdMap<T>::value) {
                return readMap(out);
            } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool> ||
                                 std::is_same_v<T, float> || std::is_same_v<T, double> ||
                                 std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::int32_t>) {
                return readScalar(out);
            } else if constexpr (JsonRecord<T>) {
                return readRecord(out, T::jsonFields());
            } else {
                return T::decode(*this, out);
            }
        }
    }

    /// Reads the current value as a `T`, or, when the reading fails by a type mismatch at any depth, gives
    /// an empty `T` and forgets the failure. Any other failure (a missing key, a null where a value is
    /// required, a number out of range) stays and fails the reading.
    template <class T>
    bool readOrEmptyOnMismatch(T& out) {
        if (read(out)) return true;
        if (error_->kind != DecodingErrorKind::typeMismatch) return false;
        clearError();
        out = T{};
        return true;
    }

    /// Records a failure at the current path and returns false.
    bool fail(DecodingErrorKind kind, std::string description);

    /// The failure that ended the decoding so far, or null.
    const DecodingError* error() const { return error_ ? &*error_ : nullptr; }

    /// Forgets the failure, so that a record that tries several shapes can try the next one.
    void clearError() { error_.reset(); }

  private:
    explicit JsonDecoder(const nlohmann::json& root) : current_(&root) {}

    template <class T>
    bool descend(std::string segment, const nlohmann::json& value, T& out) {
        const nlohmann::json* parent = current_;
        current_ = &value;
        path_.push_back(std::move(segment));
        const bool ok = read(out);
        path_.pop_back();
        current_ = parent;
        return ok;
    }

    template <class T, class Fields>
    bool readRecord(T& out, const Fields& fields) {
        if (!expectObject()) return false;
        return std::apply([&](const auto&... field) { return (readField(out, field) && ...); }, fields);
    }

    template <class T, class Record, class Member>
    bool readField(T& out, const JsonField<Record, Member>& field) {
        if constexpr (JsonValueTraits::IsOptional<Member>::value) {
            return optional(field.key, out.*field.member);
        } else {
            return required(field.key, out.*field.member);
        }
    }

    template <class T>
    bool readArray(std::vector<T>& out) {
        if (!current_->is_array()) return mismatch("an array");
        out.clear();
        out.reserve(current_->size());
        for (std::size_t index = 0; index < current_->size(); ++index) {
            T element{};
            if (!descend("[" + std::to_string(index) + "]", (*current_)[index], element)) return false;
            out.push_back(std::move(element));
        }
        return true;
    }

    template <class Map>
    bool readMap(Map& out) {
        if (!current_->is_object()) return mismatch("an object");
        out.clear();
        for (auto member = current_->begin(); member != current_->end(); ++member) {
            typename Map::mapped_type element{};
            if constexpr (JsonValueTraits::IsIdMap<Map>::value) {
                std::optional<std::int64_t> id = parseId(member.key());
                if (!id) {
                    return failAt(member.key(), DecodingErrorKind::dataCorrupted,
                                  "Expected a decimal integer key but found \"" + member.key() + "\".");
                }
                if (!descend(member.key(), member.value(), element)) return false;
                if (!out.emplace(*id, std::move(element)).second) {
                    return failAt(member.key(), DecodingErrorKind::dataCorrupted,
                                  "Another member names the identifier of \"" + member.key() + "\".");
                }
            } else {
                if (!descend(member.key(), member.value(), element)) return false;
                out[member.key()] = std::move(element);
            }
        }
        return true;
    }

    // Records a failure at the member `key` of the current object.
    bool failAt(std::string key, DecodingErrorKind kind, std::string description) {
        path_.push_back(std::move(key));
        fail(kind, std::move(description));
        path_.pop_back();
        return false;
    }

    bool readScalar(std::string& out);
    bool readScalar(bool& out);
    bool readScalar(float& out);
    bool readScalar(double& out);
    bool readScalar(std::int64_t& out);
    bool readScalar(std::int32_t& out);
    bool mismatch(const char* expected);
    static std::optional<std::int64_t> parseId(const std::string& text);

    const nlohmann::json* current_;
    std::vector<std::string> path_;
    std::optional<DecodingError> error_;
};

}  // namespace Velnora

#pragma once

// Decoding of the servers' JSON replies into their records.
//
// A record lists its keys with `jsonFields()` (JsonField.h), or, when its JSON form is not one object of
// named keys, decodes itself with a static `decode(JsonDecoder&, Record&)`. Keys are read in order; the
// first failure is kept with its coding path and
// ends the decoding, so no partial record is used. A member name repeated in one object counts once,
// with its first value (later ones are not read); two different member names that spell one identifier
// of an integer-keyed map ("5" and "+5") fail the decoding, since the map cannot hold both. The coding
// path is kept as references into the parsed document and spelled out only when a decoding fails. The decoder
// walks only as deep as the records' shapes reach, so deeply nested input costs no stack. Nothing here
// throws: bad bytes give a `DecodingError`.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "sdk/models/DecodeResult.h"
#include "sdk/models/DecodingError.h"
#include "sdk/models/JsonField.h"
#include "sdk/models/JsonValueTraits.h"

namespace Velnora {

class JsonDecoder {
  public:
    /// Parses `bytes` as JSON (numbers read to the nearest double, text checked to be UTF-8, a leading
    /// byte-order mark skipped) and decodes the value into a `T` (a record, a list or a map of records).
    /// Bytes that are not JSON give a `dataCorrupted` failure with an empty path. Reads from the parser's
    /// events (JsonEventDecoder.h, which defines this), and from a document when that gives up, so that
    /// the result is always `decodeDocument`'s.
    template <class T>
    static DecodeResult<T> decode(std::string_view bytes);

    /// What `decode` gives, found by parsing the whole text into a document and walking it: the path that
    /// says what failed and where.
    template <class T>
    static DecodeResult<T> decodeDocument(std::string_view bytes) {
        rapidjson::Document root;
        if (!parse(bytes, root)) {
            return DecodingError{
                DecodingErrorKind::dataCorrupted, "", "The given data was not valid JSON.", {}};
        }
        JsonDecoder decoder(root);
        T value{};
        if (!decoder.read(value)) return *decoder.error_;
        return value;
    }

    /// The value the decoder stands on.
    const rapidjson::Value& current() const { return *current_; }

    /// Fails with `typeMismatch` unless the current value is an object.
    bool expectObject();

    /// Reads the member `key` of the current object into `out`: a missing key fails with `keyNotFound`, a
    /// null with `valueNotFound` (unless `T` is itself optional), another JSON type with `typeMismatch`.
    template <class T>
    bool required(const char* key, T& out) {
        const rapidjson::Value* member = findMember(key);
        if (member == nullptr) {
            return failAt(key, DecodingErrorKind::keyNotFound,
                          std::string("No value associated with key \"") + key + "\".");
        }
        return descend(Segment::named(key), *member, out);
    }

    /// Reads the member `key` of the current object when it is present and not null; else leaves `out`
    /// empty. A present value of another JSON type fails as in `required`.
    template <class T>
    bool optional(const char* key, std::optional<T>& out) {
        out.reset();
        const rapidjson::Value* member = findMember(key);
        if (member == nullptr || member->IsNull()) return true;
        T inner{};
        if (!descend(Segment::named(key), *member, inner)) return false;
        out = std::move(inner);
        return true;
    }

    /// Reads the current value as a `T`.
    template <class T>
    bool read(T& out) {
        using namespace JsonValueTraits;
        if constexpr (IsOptional<T>::value) {
            if (current_->IsNull()) {
                out.reset();
                return true;
            }
            typename T::value_type inner{};
            if (!read(inner)) return false;
            out = std::move(inner);
            return true;
        } else {
            if (current_->IsNull()) {
                return fail(DecodingErrorKind::valueNotFound, "Expected a value but found null instead.",
                            typeNameOf<T>());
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
    bool fail(DecodingErrorKind kind, std::string description, std::string typeName = {});

    /// The failure that ended the decoding so far, or null.
    const DecodingError* error() const { return error_ ? &*error_ : nullptr; }

    /// Forgets the failure, so that a record that tries several shapes can try the next one.
    void clearError() { error_.reset(); }

  private:
    friend class JsonEventDecoder;

    // One step of the coding path: a member name (pointing into the document or at a key literal) or an
    // array position.
    struct Segment {
        const char* name;
        std::size_t length;
        std::size_t index;
        static Segment named(const char* key) { return {key, std::char_traits<char>::length(key), 0}; }
        static Segment named(const rapidjson::Value& name) {
            return {name.GetString(), name.GetStringLength(), 0};
        }
        static Segment position(std::size_t index) { return {nullptr, 0, index}; }
    };

    explicit JsonDecoder(const rapidjson::Value& root) : current_(&root) {}

    // Skips a leading byte-order mark of `bytes`; false when the rest is not well-formed UTF-8.
    static bool checkText(std::string_view& bytes);
    // Whether the parse of checked `text` must look for lone surrogates in its strings: only a \u escape
    // can give one, since well-formed UTF-8 holds none.
    static bool hasUnicodeEscape(std::string_view text) { return text.find("\\u") != std::string_view::npos; }
    static bool parse(std::string_view bytes, rapidjson::Document& root);

    const rapidjson::Value* findMember(const char* key) const {
        if (!current_->IsObject()) return nullptr;
        const std::size_t length = std::char_traits<char>::length(key);
        for (auto member = current_->MemberBegin(); member != current_->MemberEnd(); ++member) {
            if (member->name.GetStringLength() == length &&
                std::char_traits<char>::compare(member->name.GetString(), key, length) == 0) {
                return &member->value;
            }
        }
        return nullptr;
    }

    template <class T>
    bool descend(Segment segment, const rapidjson::Value& value, T& out) {
        const rapidjson::Value* parent = current_;
        current_ = &value;
        path_.push_back(segment);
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
        if (!current_->IsArray()) return mismatch("an array", "Array");
        out.clear();
        out.reserve(current_->Size());
        const rapidjson::Value* elements = current_->Begin();
        for (std::size_t index = 0; index < current_->Size(); ++index) {
            out.emplace_back();
            if (!descend(Segment::position(index), elements[index], out.back())) return false;
        }
        return true;
    }

    template <class Map>
    bool readMap(Map& out) {
        if (!current_->IsObject()) return mismatch("an object", "Dictionary");
        out.clear();
        for (auto member = current_->MemberBegin(); member != current_->MemberEnd(); ++member) {
            const std::string_view name(member->name.GetString(), member->name.GetStringLength());
            if constexpr (JsonValueTraits::IsIdMap<Map>::value) {
                std::optional<std::int64_t> id = parseId(name);
                if (!id) {
                    return failAt(Segment::named(member->name), DecodingErrorKind::dataCorrupted,
                                  "Expected a decimal integer key but found \"" + std::string(name) + "\".");
                }
                auto [slot, added] = out.try_emplace(*id);
                if (!added) {
                    if (nameSeenBefore(member)) continue;
                    return failAt(Segment::named(member->name), DecodingErrorKind::dataCorrupted,
                                  "Another member names the identifier of \"" + std::string(name) + "\".");
                }
                if (!descend(Segment::named(member->name), member->value, slot->second)) return false;
            } else {
                auto [slot, added] = out.try_emplace(std::string(name));
                if (!added) continue;
                if (!descend(Segment::named(member->name), member->value, slot->second)) return false;
            }
        }
        return true;
    }

    // True when a member before `member` in the current object has the same name.
    bool nameSeenBefore(rapidjson::Value::ConstMemberIterator member) const;

    // Records a failure at the member `segment` of the current object.
    bool failAt(Segment segment, DecodingErrorKind kind, std::string description) {
        path_.push_back(segment);
        fail(kind, std::move(description));
        path_.pop_back();
        return false;
    }
    bool failAt(const char* key, DecodingErrorKind kind, std::string description) {
        return failAt(Segment::named(key), kind, std::move(description));
    }

    bool readScalar(std::string& out);
    bool readScalar(bool& out);
    bool readScalar(float& out);
    bool readScalar(double& out);
    bool readScalar(std::int64_t& out);
    bool readScalar(std::int32_t& out);
    bool mismatch(const char* expected, const char* typeName);

    // The name of the type a `T` is read as, for the failures that name it.
    template <class T>
    static const char* typeNameOf() {
        using namespace JsonValueTraits;
        if constexpr (std::is_same_v<T, std::string>)
            return "String";
        else if constexpr (std::is_same_v<T, bool>)
            return "Bool";
        else if constexpr (std::is_same_v<T, float>)
            return "Float";
        else if constexpr (std::is_same_v<T, double>)
            return "Double";
        else if constexpr (std::is_same_v<T, std::int64_t>)
            return "Int64";
        else if constexpr (std::is_same_v<T, std::int32_t>)
            return "Int32";
        else if constexpr (IsVector<T>::value || IsSet<T>::value)
            return "Array";
        else if constexpr (IsTextMap<T>::value || IsIdMap<T>::value || JsonRecord<T>)
            return "Dictionary";
        else
            return "Value";
    }
    static std::optional<std::int64_t> parseId(std::string_view text);

    const rapidjson::Value* current_;
    std::vector<Segment> path_;
    std::optional<DecodingError> error_;
};

}  // namespace Velnora

// The definition of `decode`, which reads through the event decoder.
#include "sdk/models/JsonEventDecoder.h"

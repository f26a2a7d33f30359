#pragma once

// Decoding of a reply straight from the parser's events, without building a document of the whole text:
// the fast path of `JsonDecoder::decode`.
//
// It gives a value only when the whole text is JSON and the value decodes without any failure, and then
// the value the document walk of `JsonDecoder` gives; on anything else (a failure of any kind, or an
// identifier map that names one identifier twice) it gives up and the caller decodes from a document,
// which says what failed and where. Records, lists and maps are read here with the walk's rules: a
// record's first member of each name counts and later ones are skipped unread, unknown members are
// skipped, a missing required key fails, a missing or null optional key leaves the member empty.
// Everything else is handed to `JsonDecoder` itself: a scalar as a value made of its event, and a
// record that decodes itself (or a set) as a small document of its own subtree, so that each of those
// shapes keeps one set of rules.
//
// The parse recurses, which is faster, but stops at 64 containers deep and leaves deeper text to the
// document walk, whose parse takes no stack for nesting. The decoding nests only as deep as the records'
// shapes reach, since a skipped or captured subtree is followed by a counter and a stack of values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "engine/utils/helpers/JsonExactNumbers.h"
#include "sdk/models/JsonDecoder.h"
#include "sdk/models/JsonField.h"
#include "sdk/models/JsonValueTraits.h"

namespace Velnora {

class JsonEventDecoder {
  public:
    /// Reads `bytes` (as `JsonDecoder::decode` takes them) into `out`, which the caller value-initialises.
    /// True when they are one JSON value and it decodes; false otherwise, with `out` partly filled, and
    /// for a text nested deeper than 64 containers.
    template <class T>
    static bool decode(std::string_view bytes, T& out) {
        std::string_view text = bytes;
        if (!JsonDecoder::checkText(text)) return false;
        JsonEventDecoder decoder;
        decoder.open(&kRootKind<T>, &out);
        if (!VelnoraCpp::parseShallowJsonEventsWithExactNumbers(
                text, decoder, JsonDecoder::hasUnicodeEscape(text), kMaxDepth)) {
            return false;
        }
        return decoder.rootRead_ && decoder.openFrames_ == 1;
    }

    // The parser's events (called by the parse only).
    bool Null() { return value(rapidjson::Value()); }
    bool Bool(bool flag) { return value(rapidjson::Value(flag)); }
    bool Int64(std::int64_t number) { return value(rapidjson::Value(number)); }
    bool Uint64(std::uint64_t number) { return value(rapidjson::Value(number)); }
    bool Double(double number) { return value(rapidjson::Value(number)); }
    bool String(const char* text, rapidjson::SizeType length, bool copy);
    bool StartObject();
    bool Key(const char* text, rapidjson::SizeType length, bool copy);
    bool EndObject(rapidjson::SizeType members);
    bool StartArray();
    bool EndArray(rapidjson::SizeType elements);

  private:
    // The deepest nesting read here; the parse recurses, and deeper text is left to the document walk.
    static constexpr std::size_t kMaxDepth = 64;

    struct Frame;
    // What an open record, list or map does with the events addressed to it: a member name, the start of
    // a member's or element's value, and its own end.
    struct FrameKind {
        bool (*key)(Frame& frame, std::string_view name);
        bool (*value)(JsonEventDecoder& decoder, Frame& frame, const rapidjson::Value& start);
        bool (*end)(Frame& frame);
    };
    struct Frame {
        const FrameKind* kind;
        void* target;
        void* slot = nullptr;       // a map: the value its next member fills, null to skip that member
        std::size_t field = 0;      // a record: the field its next member fills, or kSkipField
        std::size_t nextField = 0;  // a record: where the search for the next name starts
        std::uint64_t seen = 0;     // a record: one bit for each field read
    };
    static constexpr std::size_t kSkipField = ~std::size_t{0};

    // A subtree being copied into a small document, for a value that `JsonDecoder` reads itself.
    class Capture {
      public:
        Capture() : allocator_(buffer_.data(), buffer_.size()) {}
        bool active() const { return read_ != nullptr; }
        // Starts with the object or array `start`; `read` decodes the finished value into `target`.
        void begin(const rapidjson::Value& start, void* target,
                   bool (*read)(const rapidjson::Value& value, void* target));
        // Adds a scalar other than a string, or opens the container that `start` starts.
        void add(const rapidjson::Value& start);
        // Adds a string or a member name, copied.
        void addString(const char* text, rapidjson::SizeType length) {
            values_.emplace_back(text, length, allocator_);
        }
        // Closes the innermost open container; when that was the first, decodes the value and ends.
        bool close();

      private:
        alignas(8) std::array<char, 2048> buffer_;
        rapidjson::MemoryPoolAllocator<> allocator_;
        std::vector<rapidjson::Value> values_;
        std::vector<std::size_t> opens_;  // for each open container, the position of its first child
        void* target_ = nullptr;
        bool (*read_)(const rapidjson::Value& value, void* target) = nullptr;
    };

    JsonEventDecoder() = default;

    // Opens a frame for `target`; false (never expected: each frame but the first stands for an open
    // container, and the parse stops deeper than kMaxDepth) when all are in use.
    bool open(const FrameKind* kind, void* target) {
        if (openFrames_ == frames_.size()) return false;
        frames_[openFrames_++] = Frame{kind, target};
        return true;
    }
    Frame& innermost() { return frames_[openFrames_ - 1]; }

    // A value event (a scalar or the start of a container) for the innermost open frame.
    bool value(const rapidjson::Value& start);
    // Skips a value that starts with `start`.
    bool skip(const rapidjson::Value& start) {
        if (start.IsObject() || start.IsArray()) skipDepth_ = 1;
        return true;
    }
    bool end();

    // Starts reading a value of type `T` into `out`, whose event is `start`: a scalar is read at once,
    // a container opens a frame (or a capture) that the following events fill.
    template <class T>
    bool begin(T& out, const rapidjson::Value& start) {
        using namespace JsonValueTraits;
        if constexpr (IsOptional<T>::value) {
            if (start.IsNull()) {
                out.reset();
                return true;
            }
            out.emplace();
            return begin(*out, start);
        } else if constexpr (IsVector<T>::value) {
            if (!start.IsArray()) return false;
            out.clear();
            return open(&kListKind<typename T::value_type>, &out);
        } else if constexpr (IsTextMap<T>::value || IsIdMap<T>::value) {
            if (!start.IsObject()) return false;
            out.clear();
            return open(&kMapKind<T>, &out);
        } else if constexpr (RecordFields<T>::kNative) {
            if (!start.IsObject()) return false;
            return open(&kRecordKind<T>, &out);
        } else {
            if (start.IsObject() || start.IsArray()) {
                capture_.begin(start, &out, &readCaptured<T>);
                return true;
            }
            JsonDecoder decoder(start);
            return decoder.read(out);
        }
    }

    template <class T>
    static bool readCaptured(const rapidjson::Value& value, void* target) {
        JsonDecoder decoder(value);
        return decoder.read(*static_cast<T*>(target));
    }

    // The fields of a record that lists them: each key, whether it is optional, and how to start and to
    // empty its member. A record of more fields than one bitmask holds is read by `JsonDecoder` instead.
    template <class T>
    struct RecordFields {
        static constexpr bool kNative = false;
    };
    template <class T>
    requires JsonRecord<T>
    struct RecordFields<T> {
        struct Field {
            std::string_view key;
            bool (*begin)(JsonEventDecoder& decoder, void* record, const rapidjson::Value& start);
            void (*reset)(void* record);  // null for a required field
        };
        static constexpr auto kList = T::jsonFields();
        static constexpr std::size_t kCount = std::tuple_size_v<std::remove_const_t<decltype(kList)>>;
        static constexpr bool kNative = kCount <= 64;

        template <std::size_t I>
        static bool beginField(JsonEventDecoder& decoder, void* record, const rapidjson::Value& start) {
            return decoder.begin(static_cast<T*>(record)->*(std::get<I>(kList).member), start);
        }
        template <std::size_t I>
        static void resetField(void* record) {
            (static_cast<T*>(record)->*(std::get<I>(kList).member)).reset();
        }
        template <std::size_t I>
        static constexpr Field field() {
            using Member = std::remove_reference_t<decltype(std::declval<T&>().*(std::get<I>(kList).member))>;
            if constexpr (JsonValueTraits::IsOptional<Member>::value) {
                return {std::get<I>(kList).key, &beginField<I>, &resetField<I>};
            } else {
                return {std::get<I>(kList).key, &beginField<I>, nullptr};
            }
        }
        template <std::size_t... I>
        static constexpr std::array<Field, kCount> table(std::index_sequence<I...>) {
            return {field<I>()...};
        }
        static const std::array<Field, kCount>& fields() {
            static constexpr std::array<Field, kCount> kFields = table(std::make_index_sequence<kCount>{});
            return kFields;
        }
    };

    // Member names are short: a loop is quicker than a call of memcmp.
    static bool sameText(std::string_view left, std::string_view right) {
        if (left.size() != right.size()) return false;
        for (std::size_t at = 0; at < left.size(); ++at) {
            if (left[at] != right[at]) return false;
        }
        return true;
    }

    // A record: a name picks the field that its value fills (or a skip), the end checks the required
    // fields and empties the optional ones that were not there.
    template <class T>
    static bool recordKey(Frame& frame, std::string_view name) {
        const auto& fields = RecordFields<T>::fields();
        // Members usually come in the order of the fields, so the search starts after the last one found.
        for (std::size_t step = 0; step < fields.size(); ++step) {
            std::size_t index = frame.nextField + step;
            if (index >= fields.size()) index -= fields.size();
            if (!sameText(fields[index].key, name)) continue;
            const bool repeated = (frame.seen >> index & 1U) != 0;
            frame.field = repeated ? kSkipField : index;
            frame.nextField = index + 1 < fields.size() ? index + 1 : 0;
            return true;
        }
        frame.field = kSkipField;
        return true;
    }
    template <class T>
    static bool recordValue(JsonEventDecoder& decoder, Frame& frame, const rapidjson::Value& start) {
        if (frame.field == kSkipField) return decoder.skip(start);
        const std::size_t index = frame.field;
        frame.seen |= std::uint64_t{1} << index;
        void* record = frame.target;
        return RecordFields<T>::fields()[index].begin(decoder, record, start);
    }
    template <class T>
    static bool recordEnd(Frame& frame) {
        const auto& fields = RecordFields<T>::fields();
        for (std::size_t index = 0; index < fields.size(); ++index) {
            if ((frame.seen >> index & 1U) != 0) continue;
            if (fields[index].reset == nullptr) return false;
            fields[index].reset(frame.target);
        }
        return true;
    }

    // A list: each value is a new element. Its length is not known ahead; the first element makes room
    // for two, since most short lists of the replies are pairs (coordinates, opening periods, images).
    template <class Element>
    static bool listValue(JsonEventDecoder& decoder, Frame& frame, const rapidjson::Value& start) {
        auto& list = *static_cast<std::vector<Element>*>(frame.target);
        if (list.empty()) list.reserve(2);
        list.emplace_back();
        return decoder.begin(list.back(), start);
    }

    // A map: a name adds its entry, whose value the next event starts; a name repeated is skipped. In a
    // map keyed by identifiers, a second name for one identifier gives up (the document walk then tells a
    // repeated name, which it skips, from another spelling, which fails).
    template <class Map>
    static bool mapKey(Frame& frame, std::string_view name) {
        auto& map = *static_cast<Map*>(frame.target);
        if constexpr (JsonValueTraits::IsIdMap<Map>::value) {
            const std::optional<std::int64_t> id = JsonDecoder::parseId(name);
            if (!id) return false;
            auto [slot, added] = map.try_emplace(*id);
            if (!added) return false;
            frame.slot = &slot->second;
        } else {
            // Names often come in order, and then the hint saves the search.
            const std::size_t size = map.size();
            const auto slot = map.try_emplace(map.end(), std::string(name));
            frame.slot = map.size() != size ? &slot->second : nullptr;
        }
        return true;
    }
    template <class Map>
    static bool mapValue(JsonEventDecoder& decoder, Frame& frame, const rapidjson::Value& start) {
        if (frame.slot == nullptr) return decoder.skip(start);
        auto* slot = static_cast<typename Map::mapped_type*>(frame.slot);
        return decoder.begin(*slot, start);
    }

    // The bottom frame: its one value is the decoded value.
    template <class T>
    static bool rootValue(JsonEventDecoder& decoder, Frame& frame, const rapidjson::Value& start) {
        decoder.rootRead_ = true;
        return decoder.begin(*static_cast<T*>(frame.target), start);
    }

    static bool noKey(Frame&, std::string_view) { return false; }
    static bool plainEnd(Frame&) { return true; }

    template <class T>
    static constexpr FrameKind kRootKind{&noKey, &rootValue<T>, &plainEnd};
    template <class T>
    static constexpr FrameKind kRecordKind{&recordKey<T>, &recordValue<T>, &recordEnd<T>};
    template <class Element>
    static constexpr FrameKind kListKind{&noKey, &listValue<Element>, &plainEnd};
    template <class Map>
    static constexpr FrameKind kMapKind{&mapKey<Map>, &mapValue<Map>, &plainEnd};

    std::array<Frame, kMaxDepth + 1> frames_;
    std::size_t openFrames_ = 0;
    std::size_t skipDepth_ = 0;  // the containers open inside a skipped value
    Capture capture_;
    bool rootRead_ = false;
};

template <class T>
DecodeResult<T> JsonDecoder::decode(std::string_view bytes) {
    T value{};
    if (JsonEventDecoder::decode(bytes, value)) return value;
    return decodeDocument<T>(bytes);
}

}  // namespace Velnora

#include "sdk/models/JsonEventDecoder.h"

// The events reach, in this order: a skipped value (while `skipDepth_` counts its open containers), a
// capture (while one is active), and otherwise the innermost frame.

namespace Velnora {

bool JsonEventDecoder::String(const char* text, rapidjson::SizeType length, bool /*copy*/) {
    if (skipDepth_ > 0) return true;
    if (capture_.active()) {
        capture_.addString(text, length);
        return true;
    }
    // The text lives in the parser's buffer until this event returns; the value only refers to it.
    return value(rapidjson::Value(rapidjson::StringRef(text, length)));
}

bool JsonEventDecoder::StartObject() { return value(rapidjson::Value(rapidjson::kObjectType)); }

bool JsonEventDecoder::Key(const char* text, rapidjson::SizeType length, bool /*copy*/) {
    if (skipDepth_ > 0) return true;
    if (capture_.active()) {
        capture_.addString(text, length);
        return true;
    }
    Frame& frame = innermost();
    return frame.kind->key(frame, std::string_view(text, length));
}

bool JsonEventDecoder::EndObject(rapidjson::SizeType /*members*/) { return end(); }

bool JsonEventDecoder::StartArray() { return value(rapidjson::Value(rapidjson::kArrayType)); }

bool JsonEventDecoder::EndArray(rapidjson::SizeType /*elements*/) { return end(); }

bool JsonEventDecoder::value(const rapidjson::Value& start) {
    if (skipDepth_ > 0) {
        if (start.IsObject() || start.IsArray()) ++skipDepth_;
        return true;
    }
    if (capture_.active()) {
        capture_.add(start);
        return true;
    }
    Frame& frame = innermost();
    return frame.kind->value(*this, frame, start);
}

bool JsonEventDecoder::end() {
    if (skipDepth_ > 0) {
        --skipDepth_;
        return true;
    }
    if (capture_.active()) return capture_.close();
    if (!innermost().kind->end(innermost())) return false;
    --openFrames_;
    return true;
}

void JsonEventDecoder::Capture::begin(const rapidjson::Value& start, void* target,
                                      bool (*read)(const rapidjson::Value& value, void* target)) {
    target_ = target;
    read_ = read;
    add(start);
}

void JsonEventDecoder::Capture::add(const rapidjson::Value& start) {
    if (start.IsObject() || start.IsArray()) {
        values_.emplace_back(start.GetType());
        opens_.push_back(values_.size());
        return;
    }
    // Not a string, so nothing refers to the parser's buffer.
    values_.emplace_back(start, allocator_);
}

bool JsonEventDecoder::Capture::close() {
    const std::size_t first = opens_.back();
    opens_.pop_back();
    rapidjson::Value& container = values_[first - 1];
    if (container.IsObject()) {
        for (std::size_t at = first; at + 1 < values_.size(); at += 2) {
            container.AddMember(values_[at], values_[at + 1], allocator_);
        }
    } else {
        for (std::size_t at = first; at < values_.size(); ++at) container.PushBack(values_[at], allocator_);
    }
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(first), values_.end());
    if (!opens_.empty()) return true;
    const bool read = read_(values_.front(), target_);
    values_.clear();
    allocator_.Clear();
    read_ = nullptr;
    target_ = nullptr;
    return read;
}

}  // namespace Velnora

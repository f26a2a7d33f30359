#include "platform/UserDefaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <strings.h>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/utils/helpers/JsonExactNumbers.h"
#include "engine/utils/tools/DebugLog.h"
#include "platform/AtomicFile.h"
#include "platform/FileBytes.h"

namespace Velnora {

namespace {

using VelnoraCpp::debugLog;

std::optional<int64_t> parseInteger(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || rest != end || text.empty()) return std::nullopt;
    return value;
}

bool boolOf(const UserDefaults::Value& value) {
    struct Reader {
        bool operator()(bool v) const { return v; }
        bool operator()(int64_t v) const { return v != 0; }
        bool operator()(double v) const { return v != 0.0 && !std::isnan(v); }
        bool operator()(const std::string& v) const {
            if (strcasecmp(v.c_str(), "true") == 0 || strcasecmp(v.c_str(), "yes") == 0) return true;
            const auto number = parseInteger(v);
            return number.has_value() && *number != 0;
        }
        bool operator()(const std::vector<std::string>&) const { return false; }
    };
    return std::visit(Reader{}, value);
}

int64_t integerOf(const UserDefaults::Value& value) {
    struct Reader {
        int64_t operator()(bool v) const { return v ? 1 : 0; }
        int64_t operator()(int64_t v) const { return v; }
        int64_t operator()(double v) const {
            // Outside this range (and for NaN) the conversion would be undefined.
            if (!(v > -9.2233720368547758e18 && v < 9.2233720368547758e18)) return 0;
            return static_cast<int64_t>(v);
        }
        int64_t operator()(const std::string& v) const { return parseInteger(v).value_or(0); }
        int64_t operator()(const std::vector<std::string>&) const { return 0; }
    };
    return std::visit(Reader{}, value);
}

// Writes `text` to `path` through a temporary file in the same folder: write, fsync, rename, then fsync
// the folder so that the rename itself is on disk. The temporary file is created with mode 0600, so the
// settings file never exists with wider permissions.

bool isTextList(const rapidjson::Value& list) {
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        if (!list[i].IsString()) return false;
    }
    return true;
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    // Never destroyed, so reads during static destruction stay valid.
    static UserDefaults* const store = new UserDefaults();
    return *store;
}

void UserDefaults::open(const std::string& path) {
    // A writer killed before its rename left its temporary file; the file itself is old or new, whole.
    AtomicFile::removeLeftovers(path);
    Values loaded;
    if (const std::optional<std::string> bytes = readFileBytes(path)) {
        if (auto values = parse(*bytes)) {
            loaded = std::move(*values);
        } else {
            debugLog.e("UserDefaults: %s is not a settings file; starting from the defaults", path.c_str());
        }
    } else if (std::error_code error; std::filesystem::exists(path, error)) {
        debugLog.e("UserDefaults: cannot read %s; starting from the defaults", path.c_str());
    }
    VelnoraCpp::MutexLock lock(mutex_);
    path_ = path;
    clearStored();
    for (auto& [key, value] : loaded) entries_[key].stored = std::move(value);
    changed();
}

void UserDefaults::clearStored() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        it->second.stored.reset();
        it = it->second.registered ? std::next(it) : entries_.erase(it);
    }
}

std::string UserDefaults::filePath() const {
    VelnoraCpp::MutexLock lock(mutex_);
    return path_;
}

const UserDefaults::Value* UserDefaults::find(std::string_view key) const {
    const auto found = entries_.find(key);
    if (found == entries_.end()) return nullptr;
    const Entry& entry = found->second;
    if (entry.stored) return &*entry.stored;
    return entry.registered ? &*entry.registered : nullptr;
}

bool UserDefaults::boolForKey(std::string_view key) const {
    VelnoraCpp::MutexLock lock(mutex_);
    const Value* value = find(key);
    return value != nullptr && boolOf(*value);
}

bool UserDefaults::boolForKey(std::string_view key, BoolCache& cache) const {
    const uint64_t reading = cache.reading_.load(std::memory_order_acquire);
    if (reading >> 1 == changes_.load(std::memory_order_acquire) + 1) return (reading & 1) != 0;
    // The value and the change count are read together under the lock, so the kept reading is one the
    // store really held; a change after it moves the count on, and the next read comes back here.
    VelnoraCpp::MutexLock lock(mutex_);
    const Value* value = find(key);
    const bool answer = value != nullptr && boolOf(*value);
    cache.reading_.store(((changes_.load(std::memory_order_relaxed) + 1) << 1) | (answer ? 1 : 0),
                         std::memory_order_release);
    return answer;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    VelnoraCpp::MutexLock lock(mutex_);
    const Value* value = find(key);
    if (value == nullptr || !std::holds_alternative<std::string>(*value)) return std::nullopt;
    return std::get<std::string>(*value);
}

int64_t UserDefaults::integerForKey(std::string_view key) const {
    VelnoraCpp::MutexLock lock(mutex_);
    const Value* value = find(key);
    return value == nullptr ? 0 : integerOf(*value);
}

std::optional<std::vector<std::string>> UserDefaults::stringArrayForKey(std::string_view key) const {
    VelnoraCpp::MutexLock lock(mutex_);
    const Value* value = find(key);
    if (value == nullptr || !std::holds_alternative<std::vector<std::string>>(*value)) return std::nullopt;
    return std::get<std::vector<std::string>>(*value);
}

std::optional<UserDefaults::Value> UserDefaults::objectForKey(std::string_view key) const {
    VelnoraCpp::MutexLock lock(mutex_);
    const Value* value = find(key);
    if (value == nullptr) return std::nullopt;
    return *value;
}

void UserDefaults::set(const std::string& key, Value value) {
    VelnoraCpp::MutexLock lock(mutex_);
    entries_[key].stored = std::move(value);
    changed();
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    VelnoraCpp::MutexLock lock(mutex_);
    const auto found = entries_.find(key);
    if (found == entries_.end()) return;
    found->second.stored.reset();
    if (!found->second.registered) entries_.erase(found);
    changed();
}

void UserDefaults::registerDefaults(const Values& defaults) {
    VelnoraCpp::MutexLock lock(mutex_);
    for (const auto& [key, value] : defaults) entries_[key].registered = value;
    changed();
}

bool UserDefaults::synchronize() {
    VelnoraCpp::MutexLock lock(mutex_);
    if (path_.empty()) return false;
    Values stored;
    for (const auto& [key, entry] : entries_) {
        if (entry.stored) stored.emplace(key, *entry.stored);
    }
    return AtomicFile::write(path_, serialize(stored), "UserDefaults");
}

void UserDefaults::reset() {
    VelnoraCpp::MutexLock lock(mutex_);
    path_.clear();
    entries_.clear();
    changed();
}

std::optional<UserDefaults::Values> UserDefaults::parse(std::string_view bytes) {
    // Numbers are read exactly, so that a double written back as its shortest text reads back as the
    // same double at every launch; a byte-order mark (a file saved by an editor) is passed over.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
    rapidjson::Document document;
    if (!VelnoraCpp::parseJsonWithExactNumbers(bytes, document) || !document.IsObject()) {
        debugLog.e("UserDefaults: the settings file is not a JSON object");
        return std::nullopt;
    }
    Values values;
    // Members are reached by index: comparing RapidJSON's iterators is ambiguous in C++20.
    for (rapidjson::SizeType index = 0; index < document.MemberCount(); ++index) {
        const auto& member = *(document.MemberBegin() + index);
        const std::string key(member.name.GetString(), member.name.GetStringLength());
        const auto& v = member.value;
        if (v.IsBool()) {
            values[key] = v.GetBool();
        } else if (v.IsInt64()) {
            values[key] = v.GetInt64();
        } else if (v.IsNumber()) {
            values[key] = v.GetDouble();
        } else if (v.IsString()) {
            values[key] = std::string(v.GetString(), v.GetStringLength());
        } else if (v.IsArray() && isTextList(v)) {
            std::vector<std::string> list;
            for (rapidjson::SizeType i = 0; i < v.Size(); ++i)
                list.emplace_back(v[i].GetString(), v[i].GetStringLength());
            values[key] = std::move(list);
        } else {
            debugLog.e("UserDefaults: skipped the setting %s, whose value has an unsupported type",
                       key.c_str());
        }
    }
    return values;
}

std::string UserDefaults::serialize(const Values& values) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    struct Emit {
        rapidjson::Writer<rapidjson::StringBuffer>& w;
        void operator()(bool v) const { w.Bool(v); }
        void operator()(int64_t v) const { w.Int64(v); }
        // JSON has no NaN or infinity; such a double is written as null and skipped when read back.
        void operator()(double v) const { std::isfinite(v) ? w.Double(v) : w.Null(); }
        void operator()(const std::string& v) const {
            w.String(v.data(), static_cast<rapidjson::SizeType>(v.size()));
        }
        void operator()(const std::vector<std::string>& list) const {
            w.StartArray();
            for (const auto& v : list) (*this)(v);
            w.EndArray();
        }
    };
    writer.StartObject();
    for (const auto& [key, value] : values) {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        std::visit(Emit{writer}, value);
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace Velnora

#pragma once

// The user-defaults store of the platform: named settings of a few value types, read again at every
// access so that a change takes effect at the next read. Two layers answer a read: the values stored by
// `set`, and below them the registered defaults, which are kept in memory only and are consulted only
// for a key that holds no stored value. Stored values reach the disk only through `synchronize`, which
// replaces the settings file atomically (a complete old or a complete new file, never a mix) and keeps
// it private to the user (mode 0600). Process-wide; every operation may be called from any thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/utils/tools/Mutex.h"

namespace Velnora {

class UserDefaults {
  public:
    // A stored value: a boolean, a signed integer, a double, a text or a list of texts.
    using Value = std::variant<bool, int64_t, double, std::string, std::vector<std::string>>;
    // Ordered by key; looked up by any text (std::less<>) without building a std::string.
    using Values = std::map<std::string, Value, std::less<>>;

    // The process-wide store, alive until the process ends.
    static UserDefaults& standard();

    // Makes `path` the settings file: forgets the stored values (the registered defaults stay) and loads
    // the file's values. A missing file gives an empty store; an unreadable or malformed one gives an
    // empty store and a logged error, and is replaced at the next `synchronize`. Removes the temporary
    // files that a `synchronize` killed half-way left beside the file.
    void open(const std::string& path);
    // The settings file, or "" while the store is in memory only.
    std::string filePath() const;

    // The boolean under `key`; false when neither layer holds a value. A stored integer or double reads
    // true when it is not zero; a text reads true when it is "true" or "YES" (any letter case) or an
    // integer other than zero; a list reads false.
    bool boolForKey(std::string_view key) const;
    // Where a boolean that is read on a hot path (the logger's switches, at every line) keeps its last
    // reading. Empty at construction; one cache serves one key of one store.
    class BoolCache {
      public:
        BoolCache() = default;
        BoolCache(const BoolCache&) = delete;
        BoolCache& operator=(const BoolCache&) = delete;

      private:
        friend class UserDefaults;
        // 0: empty; else ((the store's change count at the reading + 1) << 1) | the value.
        std::atomic<uint64_t> reading_{0};
    };
    // The same answer as `boolForKey(key)`, taken from `cache` while the store has not changed since the
    // cache's reading (one atomic load), else read and kept. Any change of the store (a set, a removal,
    // new defaults, an open or a reset) makes every cache read again.
    bool boolForKey(std::string_view key, BoolCache& cache) const;
    // The text under `key`; nothing when the value is absent or not a text.
    std::optional<std::string> stringForKey(std::string_view key) const;
    // The integer under `key`; 0 when absent. A boolean reads 1 or 0, a finite double in range is cut
    // towards zero, a text is read as a decimal integer (0 when it is not one); anything else reads 0.
    int64_t integerForKey(std::string_view key) const;
    // The list of texts under `key`; nothing when the value is absent or not a list.
    std::optional<std::vector<std::string>> stringArrayForKey(std::string_view key) const;
    // The value under `key` as stored (or registered), or nothing.
    std::optional<Value> objectForKey(std::string_view key) const;

    // Stores `value` under `key`, replacing any value of any type. In memory until `synchronize`.
    void set(const std::string& key, Value value);
    void setBool(const std::string& key, bool value) { set(key, Value(value)); }
    // Removes the stored value of `key`; its registered default, if any, answers again.
    void removeObjectForKey(const std::string& key);
    // Adds `defaults` to the registered defaults (a key registered again takes the new default). Never
    // changes a stored value and is never written to disk.
    void registerDefaults(const Values& defaults);

    // Writes every stored value to the settings file now: a temporary file in the same folder, flushed
    // to the disk, then renamed over the file. True when the file now holds the stored values; false
    // when the store is in memory only, or (with a logged error) when the write failed.
    bool synchronize();

    // Forgets the stored values, the registered defaults and the settings file (tests call it so that
    // their order never matters). Nothing on disk changes.
    void reset();

    // Reads a settings file's bytes: a JSON object whose members are booleans, integers, doubles, texts
    // or arrays of texts. A member of another type is skipped with a logged error. Nothing, with a logged
    // error, when the bytes are not a JSON object. Never throws.
    static std::optional<Values> parse(std::string_view bytes);
    // The JSON text of `values`, as `parse` reads it back.
    static std::string serialize(const Values& values);

  private:
    const Value* find(std::string_view key) const VL_REQUIRES(mutex_);

    // `mutex_` guards the members below it; `synchronize` holds it while it writes, so files are
    // written in the order of the changes they hold.
    mutable VelnoraCpp::Mutex mutex_;
    // Counts the changes of the values (written under `mutex_`, read without it by the cached reads).
    std::atomic<uint64_t> changes_{0};
    void changed() VL_REQUIRES(mutex_) { changes_.store(changes_.load(std::memory_order_relaxed) + 1); }
    std::string path_ VL_GUARDED_BY(mutex_);
    // Both layers of one key, so that a read is one hashed lookup (every settings read, among them the
    // logger's at every line, comes here). An entry holds at least one of the two.
    struct Entry {
        std::optional<Value> stored;
        std::optional<Value> registered;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    using Table = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
    // Drops every stored value, keeping the registered defaults.
    void clearStored() VL_REQUIRES(mutex_);
    Table entries_ VL_GUARDED_BY(mutex_);
};

// Keys of the settings the replays read.
// On: the radio recording's initial fix reads latitude and longitude swapped, and beacon replay is off.
inline constexpr char kDebugReadAsIOSKey[] = "VLDebugReadAsIOS";
// On: the radio recording is read as UTF-8 instead of UTF-16.
inline constexpr char kTestFileIOSEncodingKey[] = "VLTESTFILEIOSENCODING";

}  // namespace Velnora

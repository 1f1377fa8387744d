#pragma once
// The platform's persistent key-value store (a phone's shared preferences):
// 32-bit ints, 32-bit floats and text under text keys. The game's saved
// progress lives here, so a file is only ever replaced atomically, and a file
// that cannot be read is moved aside, never overwritten or deleted.
// Format and flush protocol: engine/store/README.md. Not thread-safe: one
// owner (the main thread).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/store/store_file.h"

namespace vk {

enum class PrefType : uint8_t { Int, Float, String };

// Set and Delete are reported only when they change the store. Commit comes
// after a file was written (value: the entry count); CommitFailed carries the
// reason as value.
struct PrefEvent {
    enum Kind : uint8_t { Set, Delete, Commit, CommitFailed } kind;
    std::string key;
    std::string value;  // value as text for Set
};

class PrefStore {
public:
    // The largest file Load accepts: a preference file is kilobytes, anything
    // this big is damage, and reading it whole could exhaust a phone's memory.
    static constexpr size_t kMaxFileSize = size_t{16} << 20;
    // How old a change may get before the frame's end commits it, in seconds.
    static constexpr double kCommitDelay = 1.0;

    // path: the store's file, e.g. <data dir>/preferences. io: nullptr = real POSIX files.
    explicit PrefStore(std::string path, StoreFile* io = nullptr);

    // Replaces the contents with the file's (pending writes are dropped). Absent
    // file: empty store, true. Damaged file: moved aside to
    // <path>.damaged-<n>, an error line tells where and why, the store serves
    // defaults, false. Unreadable file, or one that cannot be moved aside: left
    // where it is, commits are refused from then on so it is never
    // overwritten, false.
    bool Load();

    // Absent key or other type: the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // A key holds one value of one type: setting another type replaces it.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    std::optional<PrefType> GetType(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the store when it changed since the last good commit. False (with
    // an E/store line) when the file could not be replaced; the writes stay
    // pending so a later commit retries. A store that was never loaded refuses
    // to replace an existing file it has not read. A store that would not fit
    // in kMaxFileSize is refused, so the next Load never meets a file it
    // must move aside. When the path is a symbolic link, the file it leads to
    // is replaced in its own folder and the link stays.
    bool Commit();
    // The end of a frame, `now` in seconds on the real (unscaled) clock: commits
    // once the first end of frame that saw the store changed is kCommitDelay
    // old. After a failure it waits twice as long before the next try (at
    // most a minute); a store whose commits are refused never tries. The
    // result of the commit, true when none was due.
    bool CommitIfDue(double now);
    bool IsDirty() const;
    const std::string& GetPath() const;
    void SetObserver(std::function<void(const PrefEvent&)> observer);

    // Keys in byte order, for tools and tests.
    std::vector<std::string> GetKeys() const;

private:
    using Value = std::variant<int32_t, float, std::string>;
    // std::less<> lets string_view lookups run without building a std::string.
    using Map = std::map<std::string, Value, std::less<>>;

    void Assign(std::string_view key, Value value);
    void Emit(PrefEvent::Kind kind, std::string_view key, std::string_view value) const;
    bool Resolve(std::string& target, std::string& refusal) const;
    void MoveAside(const std::string& file, size_t line, const std::string& what);
    bool WriteFile(const std::string& target, const std::string& content, std::string& error);
    bool Fail(const std::string& error);

    std::string path_;
    StoreFile& io_;
    Map entries_;
    std::function<void(const PrefEvent&)> observer_;
    bool dirty_ = false;
    // Set once Load has read the file (or found none), or a commit has written it.
    bool loaded_ = false;
    // Why commits are refused: a file is in the way that must not be overwritten.
    std::string blocked_;
    // Folders a commit made whose parents were not synced yet: until they are,
    // a power cut could take the folder and the file in it away.
    std::vector<std::string> unsyncedDirs_;
    // When an end of frame first saw the store changed (-1: clean), and how
    // long CommitIfDue waits from then.
    double dirtySeen_ = -1;
    double commitDelay_ = kCommitDelay;
};

}  // namespace vk

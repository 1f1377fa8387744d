#pragma once
// The file operations the preference store is built on, behind an interface so
// that tests can inject failures and crashes at any step of a flush.
//
// Every call returns 0 on success or an errno value. Implementations retry
// EINTR themselves where that is safe; callers still tolerate it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vk {

// What a name stands for, as lstat tells it (a link is not followed).
enum class FileKind : uint8_t {
    Missing,
    Regular,
    Folder,
    Link,
    Fifo,
    Socket,
    CharDevice,
    BlockDevice,
    Other
};

// "a FIFO", "a folder", ...: for messages.
const char* Describe(FileKind kind);

class StoreFile {
public:
    using Handle = int;

    virtual ~StoreFile() = default;

    // Whole content of a regular file. ENOENT when absent, EFBIG when it is
    // larger than maxSize (out is left empty then), EINVAL (EISDIR) for
    // anything that is not a regular file; opening never blocks on a FIFO.
    virtual int ReadAll(const std::string& path, std::string& out, size_t maxSize) = 0;
    // Whether the name is taken by anything (a dangling link counts).
    virtual int Exists(const std::string& path, bool& exists) = 0;
    // One folder level; EEXIST when the name is already taken.
    virtual int MakeDir(const std::string& path) = 0;
    // Creates or truncates a regular file for writing (O_CREAT | O_TRUNC); a
    // link or anything else than a regular file at the name is refused.
    virtual int OpenTemp(const std::string& path, Handle& handle) = 0;
    // May write fewer bytes than asked (written tells how many).
    virtual int Write(Handle handle, const char* data, size_t size, size_t& written) = 0;
    virtual int Sync(Handle handle) = 0;
    // The handle is released whatever the result.
    virtual int Close(Handle handle) = 0;
    // Replaces `to` atomically when it exists.
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    // Makes the folder's entries (a rename into it) durable.
    virtual int SyncDir(const std::string& dir) = 0;
    virtual int Unlink(const std::string& path) = 0;

    // Missing (and 0) when the name is free. The real files' answer unless a
    // fake overrides it.
    virtual int GetKind(const std::string& path, FileKind& kind);
    // The text of a symbolic link.
    virtual int ReadLink(const std::string& path, std::string& target);
};

// Real POSIX files. One shared instance; it holds no state.
StoreFile& PosixStoreFile();

// Where this process writes a new copy of `path` before renaming it over:
// `<path>.tmp.<pid>`, so that two processes never write into one temp file.
std::string GetTempPath(const std::string& path);
// Temp files of `path` that no commit will finish: those of processes that
// have ended (this one's included) and `<path>.tmp` of older builds. A live
// process's temp file is its commit in flight, and is not listed.
std::vector<std::string> FindLeftoverTemps(const std::string& path);

}  // namespace vk

/*
 * Implements the StoreFile interface on POSIX calls, with 0 for success and an errno value for
 * failure. A durable replacement goes OpenTemp, Write until every byte is out, Sync, Close, Rename
 * over the real name, then SyncDir: the data reaches the disk before the name points at it. The
 * object keeps no state, so an open handle belongs to the caller until Close. FindLeftoverTemps
 * recognises the names GetTempPath builds, so the two must change together.
 */
#include "engine/store/store_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace vk {
namespace {

// ENOENT is an answer here, not a failure: Missing with 0. Other errors, such as EACCES, also set
// Missing but return the error, so check the result before trusting kind.
int PosixKind(const std::string& path, FileKind& kind) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        kind = FileKind::Missing;
        return errno == ENOENT ? 0 : errno;
    }
    const mode_t m = st.st_mode;
    kind = S_ISREG(m)    ? FileKind::Regular
           : S_ISDIR(m)  ? FileKind::Folder
           : S_ISLNK(m)  ? FileKind::Link
           : S_ISFIFO(m) ? FileKind::Fifo
           : S_ISSOCK(m) ? FileKind::Socket
           : S_ISCHR(m)  ? FileKind::CharDevice
           : S_ISBLK(m)  ? FileKind::BlockDevice
                         : FileKind::Other;
    return 0;
}

// readlink neither terminates the text nor says it was cut, so a completely filled buffer counts
// as cut. A 300-byte target fills the first 256 bytes, then fits on the second try with 1024. The
// last try is at 65536.
int PosixReadLink(const std::string& path, std::string& target) {
    target.clear();
    std::string buf(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
        if (n < 0) return errno;
        if (static_cast<size_t>(n) < buf.size()) {
            target.assign(buf.data(), static_cast<size_t>(n));
            return 0;
        }
        // Possibly cut: try again with more room.
        if (buf.size() >= 65536) return ENAMETOOLONG;
        buf.resize(buf.size() * 4);
    }
}

// Opening a FIFO without O_NONBLOCK waits for a writer for ever; a device may
// act on open. Only regular files are kept open, in blocking mode again.
int KeepRegular(int fd, struct stat& st) {
    // Asks the descriptor, not the path, so the answer is about the file actually opened even if
    // the name has since been replaced.
    if (::fstat(fd, &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and only
    // O_NONBLOCK is dropped.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
    return 0;
}

class Posix final : public StoreFile {
public:
    int ReadAll(const std::string& path, std::string& out, size_t maxSize) override {
        out.clear();
        int fd;
        do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) return errno;

        struct stat st {};
        int err = KeepRegular(fd, st);
        if (err != 0) {
            // Nothing to read.
        } else if (static_cast<unsigned long long>(st.st_size) > maxSize) {
            err = EFBIG;
        } else {
            out.reserve(static_cast<size_t>(st.st_size));
            // The size is only a hint: read to the end, the file may have grown.
            char buf[16384];
            for (;;) {
                ssize_t n = ::read(fd, buf, sizeof buf);
                if (n < 0) {
                    if (errno == EINTR) continue;
                    err = errno;
                    break;
                }
                if (n == 0) break;
                // Checked before each append, so out never exceeds maxSize even when the file
                // grows after fstat. A file of exactly maxSize bytes still passes.
                if (out.size() + static_cast<size_t>(n) > maxSize) {
                    err = EFBIG;
                    break;
                }
                out.append(buf, static_cast<size_t>(n));
            }
        }
        ::close(fd);
        // An error halfway through must not hand over a partial file as if it were whole.
        if (err != 0) out.clear();
        return err;
    }

    int Exists(const std::string& path, bool& exists) override {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0) {
            exists = true;
            return 0;
        }
        // Also false when lstat fails for another reason; only a 0 result makes it mean that the
        // name is free.
        exists = false;
        return errno == ENOENT ? 0 : errno;
    }

    // Only the owner gets access. The parent must exist already, or mkdir gives ENOENT.
    int MakeDir(const std::string& path) override {
        return ::mkdir(path.c_str(), 0700) == 0 ? 0 : errno;
    }

    int OpenTemp(const std::string& path, Handle& handle) override {
        int fd;
        // O_NOFOLLOW makes open fail on a symbolic link at the name, and O_TRUNC drops what an
        // earlier attempt left. The mode 0600 applies only when the file is created.
        do
            fd = ::open(path.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) return errno;
        struct stat st {};
        if (const int err = KeepRegular(fd, st)) {
            ::close(fd);
            return err;
        }
        // Set only on success; on the error paths the descriptor is already closed and the caller
        // has nothing to release.
        handle = fd;
        return 0;
    }

    // Makes one successful write at most, so the caller advances by written and calls again for
    // the rest. EINTR means no byte was taken, which makes the retry harmless.
    int Write(Handle handle, const char* data, size_t size, size_t& written) override {
        written = 0;
        ssize_t n;
        do n = ::write(handle, data, size);
        while (n < 0 && errno == EINTR);
        if (n < 0) return errno;
        written = static_cast<size_t>(n);
        return 0;
    }

    int Sync(Handle handle) override {
        int r;
        do r = ::fsync(handle);
        while (r != 0 && errno == EINTR);
        return r == 0 ? 0 : errno;
    }

    int Close(Handle handle) override {
        // Linux releases the descriptor even when close reports EINTR; retrying
        // could close a descriptor another thread has just been given.
        if (::close(handle) == 0 || errno == EINTR) return 0;
        return errno;
    }

    // Both names must lie on one file system, otherwise rename fails with EXDEV.
    int Rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }

    int SyncDir(const std::string& dir) override {
        int fd;
        do fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) return errno;
        int r;
        do r = ::fsync(fd);
        while (r != 0 && errno == EINTR);
        // Saved before close, which may overwrite errno.
        int err = r == 0 ? 0 : errno;
        ::close(fd);
        // Some file systems cannot sync a folder at all; their renames are as
        // durable as they will ever be.
        if (err == EINVAL || err == ENOTSUP) err = 0;
        return err;
    }

    int Unlink(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }
};

}  // namespace

// Other, and a value outside the enum, fall through to the final return.
const char* Describe(FileKind kind) {
    switch (kind) {
        case FileKind::Missing:
            return "missing";
        case FileKind::Regular:
            return "a regular file";
        case FileKind::Folder:
            return "a folder";
        case FileKind::Link:
            return "a symbolic link";
        case FileKind::Fifo:
            return "a FIFO";
        case FileKind::Socket:
            return "a socket";
        case FileKind::CharDevice:
            return "a character device";
        case FileKind::BlockDevice:
            return "a block device";
        case FileKind::Other:
            break;
    }
    return "not a file";
}

int StoreFile::GetKind(const std::string& path, FileKind& kind) {
    return PosixKind(path, kind);
}

int StoreFile::ReadLink(const std::string& path, std::string& target) {
    return PosixReadLink(path, target);
}

StoreFile& PosixStoreFile() {
    static Posix posix;
    return posix;
}

// The temp file sits in the same folder as its target, which keeps the rename within one folder.
// For "prefs" and process 4321 it is "prefs.tmp.4321".
std::string GetTempPath(const std::string& path) {
    return path + ".tmp." + std::to_string(::getpid());
}

std::vector<std::string> FindLeftoverTemps(const std::string& path) {
    const std::filesystem::path file(path);
    // A bare file name has no parent, so the current folder is scanned; the results below still
    // come out without a "./" in front.
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    const std::string prefix = file.filename().string() + ".tmp";
    std::vector<std::string> found;
    // With an error code the iterator does not throw: a missing folder gives an empty list, and an
    // error midway ends the scan with what was found so far.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        // What follows ".tmp": empty for the old form, ".4321" for a process's file. Anything but
        // a dot and 1 to 10 digits is left alone, such as "prefs.tmpx".
        const std::string id = name.substr(prefix.size());
        bool leftover = id.empty();
        if (id.size() > 1 && id.size() < 12 && id[0] == '.' &&
            id.find_first_not_of("0123456789", 1) == std::string::npos) {
            // This process's own file counts as leftover, so the list must not be acted on while a
            // commit here is under way. EPERM from kill means the process exists under another
            // user, and its file is kept.
            const auto pid = static_cast<pid_t>(std::strtol(id.c_str() + 1, nullptr, 10));
            // Signal 0 only asks whether the process exists.
            leftover = pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
        }
        if (leftover) found.push_back((file.parent_path() / name).string());
    }
    return found;
}

}  // namespace vk

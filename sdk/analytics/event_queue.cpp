/*
 * Keeps queued lines in an append-only file that survives crashes, and reads them back.
 * EventQueueFile::Append makes the folders, repairs a torn end left by an earlier run, writes and
 * syncs the lines, then syncs the folders whose entries are new. What is still to be repaired or
 * synced is remembered in members between calls, so a later Append takes up what an earlier one
 * could not finish. ScanQueueFile and ReadQueueFile work from a path alone and change nothing on
 * disk; they report a torn end and leave it in place.
 */
#include "sdk/analytics/event_queue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/log.h"
#include "engine/store/store_file.h"
#include "sdk/analytics/json_line.h"

namespace sdk {
namespace {

// Bounds the search for a free ".damaged-<n>" name, so a folder full of them ends in an error and
// not in an endless loop.
constexpr int kMaxAside = 10000;

std::string Describe(const std::string& what, int err) {
    return what + ": " + std::strerror(err);
}

// Gives the folder whose entry for `path` must be synced: "a/b" gives "a", "/q" gives "/", and a
// bare "q" gives ".".
std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "not a file";
}

// Opens a regular file (links followed) without ever blocking: a FIFO would
// wait for a writer for ever, and a device may act on open; both are refused
// before the open when stat can tell, after it otherwise. -1 with the reason.
int OpenRegular(const std::string& path, int flags, std::string& error) {
    struct stat st {};
    // A failed stat is no error yet: with O_CREAT the file may still be missing, and for the rest
    // the open gives the reason.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = path + " is " + KindOf(st.st_mode) + ", not a regular file";
        return -1;
    }
    int fd;
    // O_NONBLOCK matters if a FIFO took the name after the stat. The mode 0600 applies only when
    // the flags include O_CREAT and the file is new.
    do fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = Describe("cannot open " + path, errno);
        return -1;
    }
    // The name may have changed between the stat and the open.
    if (::fstat(fd, &st) != 0) {
        error = Describe("cannot check " + path, errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + " is " + KindOf(st.st_mode) + ", not a regular file";
        ::close(fd);
        return -1;
    }
    // O_NONBLOCK was needed only for the open; the other status flags, such as O_APPEND, are kept.
    const int mode = ::fcntl(fd, F_GETFL);
    if (mode < 0 || ::fcntl(fd, F_SETFL, mode & ~O_NONBLOCK) != 0) {
        error = Describe("cannot set up " + path, errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads exactly `size` bytes or fails, and leaves the file position alone. Reaching the end early
// sets errno to EIO, because pread reports no error there and callers build their message from
// errno.
bool ReadAt(int fd, char* buf, size_t size, off_t at) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, buf + done, size - done, at + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

// Carries on after short writes. On failure part of the data may already be in the file, and the
// caller has to remove it.
bool WriteAll(int fd, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool SyncFile(int fd) {
    int r;
    do r = ::fsync(fd);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

}  // namespace

// Without `folders` the POSIX implementation is used. The queue file itself is not looked at
// before the first Append with something to write.
EventQueueFile::EventQueueFile(std::string path, vk::StoreFile* folders)
    : path_(std::move(path)), folders_(folders ? *folders : vk::PosixStoreFile()) {}

// mkdir -p, one level at a time from the top; the folders made are kept in
// unsyncedDirs_ until their parents are synced.
bool EventQueueFile::MakeFolders(const std::string& dir, std::string& error) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        error = Describe("cannot make the folder " + dir, ENOTDIR);
        return false;
    }
    // Searching from 1 skips a leading slash, so an empty name is never made. "/data/a/b" gives
    // "/data", "/data/a" and, once no slash is left, the whole path.
    for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string part = dir.substr(0, slash);
        const int e = folders_.MakeDir(part);
        if (e == 0) {
            // Only folders made here are noted, parents before children; one that already existed
            // needs no sync from us.
            unsyncedDirs_.push_back(part);
        } else if (e != EEXIST) {
            error = Describe("cannot make the folder " + part, e);
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

// Copies [from, size) of the queue to the first free <queue>.damaged-<n>, made
// durable before the caller cuts it.
bool EventQueueFile::KeepAside(int fd, off_t from, off_t size, std::string& aside,
                               std::string& error) {
    int out = -1;
    for (int n = 1; n <= kMaxAside && out < 0; ++n) {
        aside = path_ + ".damaged-" + std::to_string(n);
        // O_EXCL makes the creation itself the test for a free name, so an earlier damaged piece
        // is never overwritten. EEXIST moves on to the next number.
        out = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0 && errno != EEXIST) {
            error = Describe("cannot create " + aside, errno);
            return false;
        }
    }
    if (out < 0) {
        error = "all " + std::to_string(kMaxAside) + " names " + path_ + ".damaged-<n> are taken";
        return false;
    }
    // The end is held in memory whole. RepairTail's bounded search keeps it to kMaxQueueLine bytes
    // at most.
    std::string buf(static_cast<size_t>(size - from), '\0');
    bool ok = ReadAt(fd, buf.data(), buf.size(), from);
    if (!ok) error = Describe("cannot read the end of " + path_, errno);
    if (ok && !(WriteAll(out, buf.data(), buf.size()) && SyncFile(out))) {
        error = Describe("cannot write " + aside, errno);
        ok = false;
    }
    if (::close(out) != 0 && errno != EINTR && ok) {
        error = Describe("cannot close " + aside, errno);
        ok = false;
    }
    if (ok) {
        // The copy's name must be durable too, or a crash after the cut could lose both the copy
        // and the original bytes.
        if (int e = folders_.SyncDir(ParentOf(path_))) {
            error = Describe("cannot sync the folder of " + aside, e);
            ok = false;
        }
    }
    // Removing the incomplete copy also frees its number for the next try.
    if (!ok) ::unlink(aside.c_str());
    return ok;
}

// True means the queue can be appended to: it is missing, empty, ends in a newline, or was just
// mended. Without this, the next event would be glued to a torn line and both would be unreadable.
// A torn end is completed, copied aside and cut, or, when no line start is found, the whole file
// is moved away.
bool EventQueueFile::RepairTail(std::string& error) {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        error = Describe("cannot check " + path_, errno);
        return false;
    }
    const int fd = OpenRegular(path_, O_RDWR, error);
    if (fd < 0) return false;
    // Reads errno, so it must be called right after the call that failed.
    auto fail = [&](const std::string& what) {
        error = Describe(what, errno);
        ::close(fd);
        return false;
    };
    if (::fstat(fd, &st) != 0) return fail("cannot read the size of " + path_);
    const off_t size = st.st_size;
    // Starting as a newline makes an empty file count as properly ended.
    char last = '\n';
    if (size > 0 && !ReadAt(fd, &last, 1, size - 1)) return fail("cannot read the end of " + path_);
    if (last == '\n') {
        ::close(fd);
        return true;
    }

    // Back to the last newline, but only as far as a line may be long: a
    // longer search through a huge damaged file would hold up the quit.
    const off_t bound = std::max<off_t>(0, size - static_cast<off_t>(kMaxQueueLine));
    // The offset just after the last newline, where the torn line starts; -1 while none is found.
    off_t keep = -1;
    char buf[65536];
    // Reads blocks backwards from the end. With 100 bytes and the last newline at offset 79, i is
    // 80 when it matches, so keep is 80 and the last 20 bytes are the torn line.
    for (off_t end = size; end > bound && keep < 0;) {
        const off_t start = std::max<off_t>(bound, end - static_cast<off_t>(sizeof buf));
        const size_t n = static_cast<size_t>(end - start);
        if (!ReadAt(fd, buf, n, start)) return fail("cannot read the end of " + path_);
        for (size_t i = n; i > 0 && keep < 0; --i)
            if (buf[i - 1] == '\n') keep = start + static_cast<off_t>(i);
        end = start;
    }
    // The search covered the whole file, so the file is one unfinished first line starting at 0.
    if (keep < 0 && bound == 0) keep = 0;

    if (keep >= 0) {
        // A whole event that only lacks its newline (a crash just before it)
        // is kept in the queue.
        if (size - keep <= static_cast<off_t>(sizeof buf)) {
            const size_t n = static_cast<size_t>(size - keep);
            if (!ReadAt(fd, buf, n, keep)) return fail("cannot read the end of " + path_);
            if (ParseFlatJson(std::string_view(buf, n))) {
                // ReadAt does not move the file position and this descriptor is not in append
                // mode, so without the seek the newline would overwrite the first byte of the
                // queue.
                if (::lseek(fd, 0, SEEK_END) < 0 || !WriteAll(fd, "\n", 1) || !SyncFile(fd))
                    return fail("cannot end the last line of " + path_);
                ::close(fd);
                vk::Log::Info("analytics",
                              path_ + ": the last event had no newline; one was added");
                return true;
            }
        }
        std::string aside;
        // Copy first, cut second: a crash in between leaves the bytes in both places, and the next
        // repair copies them again under another number.
        if (!KeepAside(fd, keep, size, aside, error)) {
            ::close(fd);
            error = "cannot keep the damaged end of " + path_ + " aside: " + error;
            return false;
        }
        // Cutting at keep leaves the last newline as the final byte, or an empty file when keep is
        // 0.
        if (::ftruncate(fd, keep) != 0 || !SyncFile(fd)) return fail("cannot cut " + path_);
        ::close(fd);
        vk::Log::Error("analytics", path_ + " ended in " + std::to_string(size - keep) +
                                        " bytes after its last newline (a torn or damaged line); "
                                        "kept as " +
                                        aside + " and cut from the queue");
        return true;
    }

    // No newline where a line could end: the file is not a queue any more.
    // All of it goes aside, unread, and a new queue starts.
    ::close(fd);
    std::string aside;
    // Starts true so that the loop runs; when it ends with false, `aside` is the free name.
    bool taken = true;
    for (int n = 1; n <= kMaxAside && taken; ++n) {
        aside = path_ + ".damaged-" + std::to_string(n);
        if (int e = folders_.Exists(aside, taken)) {
            error = Describe("cannot check " + aside, e);
            return false;
        }
    }
    if (taken) {
        error = "all " + std::to_string(kMaxAside) + " names " + path_ + ".damaged-<n> are taken";
        return false;
    }
    // rename replaces an existing target without asking, which is why a free name is looked for
    // first.
    if (::rename(path_.c_str(), aside.c_str()) != 0) {
        error = Describe("cannot move " + path_ + " aside to " + aside, errno);
        return false;
    }
    if (int e = folders_.SyncDir(ParentOf(path_))) {
        error = Describe("cannot sync the folder of " + aside, e);
        return false;
    }
    vk::Log::Error("analytics", path_ + " has no newline in its last " +
                                    std::to_string(kMaxQueueLine) + " bytes (" +
                                    std::to_string(size) + " bytes, damaged); kept whole as " +
                                    aside + ", a new queue starts");
    return true;
}

// Writes `lines` as they are and adds no newline, so the caller must end each line itself. Success
// is reported only after the data and the folder entries it depends on are synced; empty input
// succeeds without touching the disk.
bool EventQueueFile::Append(std::string_view lines, std::string& error) {
    if (lines.empty()) return true;
    const std::string dir = ParentOf(path_);
    if (!MakeFolders(dir, error)) return false;
    // Done once per object, since later appends start from an end this object wrote. It is marked
    // as done only on success, so a failed repair is tried again.
    if (!tailChecked_) {
        if (!RepairTail(error)) return false;
        tailChecked_ = true;
    }
    struct stat st {};
    // No entry yet means the open below creates one. The flag is only set here and never cleared,
    // so a folder sync that failed in an earlier call is still owed.
    if (::lstat(path_.c_str(), &st) != 0) folderUnsynced_ = true;
    const int fd = OpenRegular(path_, O_RDWR | O_CREAT | O_APPEND, error);
    if (fd < 0) return false;
    auto fail = [&](const std::string& what, int err) {
        error = Describe(what + " " + path_, err);
        ::close(fd);
        return false;
    };
    if (::fstat(fd, &st) != 0) return fail("cannot read the size of", errno);
    // The length to return to if the write stops halfway.
    const off_t before = st.st_size;
    if (!WriteAll(fd, lines.data(), lines.size())) {
        // Saved now because ftruncate may change errno before the message is built.
        const int err = errno;
        // Leave no fragment behind; if even that fails, the next launch repairs it.
        if (::ftruncate(fd, before) != 0) tailChecked_ = false;
        return fail("cannot write", err);
    }
    if (!SyncFile(fd)) return fail("cannot sync", errno);
    // Linux releases the descriptor even when close reports EINTR.
    if (::close(fd) != 0 && errno != EINTR) {
        error = Describe("cannot close " + path_, errno);
        return false;
    }
    // The new file's name is durable once its folder is, and a new folder's
    // once its parent is.
    if (folderUnsynced_) {
        if (int e = folders_.SyncDir(dir)) {
            error = Describe("cannot sync the folder " + dir, e);
            return false;
        }
        folderUnsynced_ = false;
    }
    // An entry leaves the list only after its parent is synced, so a failure keeps the rest for
    // the next Append. For new folders "/data/a" and "/data/a/b" this syncs "/data", then
    // "/data/a".
    while (!unsyncedDirs_.empty()) {
        const std::string parent = ParentOf(unsyncedDirs_.front());
        if (int e = folders_.SyncDir(parent)) {
            error = Describe("cannot sync the folder " + parent, e);
            return false;
        }
        unsyncedDirs_.erase(unsyncedDirs_.begin());
    }
    return true;
}

// Calls `each` for every line that has its newline, without that newline; the view points into a
// reused buffer and is valid only during the call. A missing file is a success with `exists`
// false. An unfinished last line is not delivered, only reported through `tornTail`. After a read
// error, the lines already passed on stay delivered.
bool ScanQueueFile(const std::string& path,
                   const std::function<void(std::string_view line, bool cut)>& each, bool& exists,
                   bool& tornTail, std::string& error) {
    exists = false;
    tornTail = false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        error = Describe("cannot read " + path, errno);
        return false;
    }
    const int fd = OpenRegular(path, O_RDONLY, error);
    if (fd < 0) return false;
    exists = true;
    std::string line;
    bool cut = false;
    char buf[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = Describe("cannot read " + path, errno);
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        std::string_view piece(buf, static_cast<size_t>(got));
        // Lines may span reads: "ab\ncd" followed by "e\n" delivers "ab" and then "cde".
        while (!piece.empty()) {
            const size_t end = piece.find('\n');
            const std::string_view part = piece.substr(0, end);
            // A line beyond the limit keeps its start only; the rest is skipped.
            if (line.size() < kMaxQueueLine) {
                // A line of exactly kMaxQueueLine bytes still fits and is not marked as cut; one
                // more byte marks it.
                const size_t room = kMaxQueueLine - line.size();
                line.append(part.substr(0, room));
                cut = cut || part.size() > room;
            } else {
                cut = cut || !part.empty();
            }
            // No newline in this piece, so `line` and `cut` carry over to the next read.
            if (end == std::string_view::npos) break;
            each(line, cut);
            line.clear();
            cut = false;
            piece.remove_prefix(end + 1);
        }
    }
    ::close(fd);
    // After a final newline both were just reset, so a properly ended file is not reported as
    // torn.
    tornTail = !line.empty() || cut;
    return true;
}

// Holds the whole queue in memory. The cut mark is dropped, so an overlong line appears here as
// its first kMaxQueueLine bytes. After false, `out` may hold the lines read before the error.
bool ReadQueueFile(const std::string& path, QueueContents& out, std::string& error) {
    out = QueueContents{};
    return ScanQueueFile(
        path, [&](std::string_view line, bool) { out.lines.emplace_back(line); }, out.exists,
        out.tornTail, error);
}

}  // namespace sdk

#include "sdk/analytics/event_queue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace sdk {
namespace {

std::string Describe(const std::string& what, int err) {
    return what + ": " + std::strerror(err);
}

std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// mkdir -p; false with errno left set.
bool MakeFolders(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    if (errno != ENOENT) return false;
    const std::string parent = ParentOf(dir);
    if (parent != dir && !MakeFolders(parent)) return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

int SyncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems cannot sync a folder; their entries are as durable as they get.
    return err == EINVAL || err == ENOTSUP ? 0 : err;
}

// Cuts a last line without its newline (a crash in the middle of an append).
int CutTornTail(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    off_t end = st.st_size;
    char buf[4096];
    while (end > 0) {
        const off_t start =
            end > static_cast<off_t>(sizeof buf) ? end - static_cast<off_t>(sizeof buf) : 0;
        const size_t size = static_cast<size_t>(end - start);
        ssize_t got = ::pread(fd, buf, size, start);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (static_cast<size_t>(got) != size) return EIO;
        for (size_t n = size; n > 0; --n) {
            if (buf[n - 1] != '\n') continue;
            const off_t keep = start + static_cast<off_t>(n);
            if (keep == st.st_size) return 0;
            return ::ftruncate(fd, keep) == 0 ? 0 : errno;
        }
        end = start;
    }
    return st.st_size == 0 || ::ftruncate(fd, 0) == 0 ? 0 : errno;
}

}  // namespace

bool EventQueueFile::Append(std::string_view lines, std::string& error) {
    if (lines.empty()) return true;
    const std::string dir = ParentOf(path_);
    if (!MakeFolders(dir)) {
        error = Describe("cannot make the folder " + dir, errno);
        return false;
    }
    struct stat st {};
    const bool created = ::stat(path_.c_str(), &st) != 0;
    int fd;
    do fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = Describe("cannot open " + path_, errno);
        return false;
    }
    auto fail = [&](const std::string& what, int err) {
        error = Describe(what + " " + path_, err);
        ::close(fd);
        tailChecked_ = false;
        return false;
    };
    if (!tailChecked_) {
        if (int err = CutTornTail(fd)) return fail("cannot repair the end of", err);
        tailChecked_ = true;
    }
    if (::fstat(fd, &st) != 0) return fail("cannot read the size of", errno);
    const off_t before = st.st_size;
    size_t done = 0;
    while (done < lines.size()) {
        ssize_t n = ::write(fd, lines.data() + done, lines.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int err = n < 0 ? errno : EIO;
            // Leave no fragment behind; if even that fails, the next append repairs it.
            if (::ftruncate(fd, before) != 0) tailChecked_ = false;
            return fail("cannot write", err);
        }
        done += static_cast<size_t>(n);
    }
    int r;
    do r = ::fsync(fd);
    while (r != 0 && errno == EINTR);
    if (r != 0) return fail("cannot sync", errno);
    // Linux releases the descriptor even when close reports EINTR.
    if (::close(fd) != 0 && errno != EINTR) {
        error = Describe("cannot close " + path_, errno);
        return false;
    }
    if (created)
        if (int err = SyncFolder(dir)) {
            error = Describe("cannot sync the folder " + dir, err);
            return false;
        }
    return true;
}

bool ReadQueueFile(const std::string& path, QueueContents& out, std::string& error) {
    out = QueueContents{};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        error = Describe("cannot read " + path, errno);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    out.exists = true;
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) {
            out.tornTail = true;
            break;
        }
        out.lines.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

}  // namespace sdk

#include "engine/platform/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vk {
namespace {

std::string ErrnoText(int e) {
    return std::strerror(e);
}

// Makes the folder's entry in its parent durable: without it a power cut can
// lose a folder that a save inside it already reported as written.
void SyncParent(const std::string& folder) {
    const size_t slash = folder.find_last_of('/');
    const std::string parent = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : folder.substr(0, slash);
    const int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// mkdir -p, private to the user as the store makes its folders; each folder
// made is synced into its parent, top down, before the game writes into it.
int MakeDirs(const std::string& dir) {
    for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string part = dir.substr(0, slash);
        if (!part.empty()) {
            if (::mkdir(part.c_str(), 0700) == 0)
                SyncParent(part);
            else if (errno != EEXIST)
                return errno;
        }
        if (slash == std::string::npos) break;
    }
    return 0;
}

long ReadHolder(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    return std::strtol(text, nullptr, 10);
}

}  // namespace

DataLock::~DataLock() {
    Release();
}

std::string DataLock::GetPath(const std::string& dir) {
    return dir + "/.lock";
}

DataLock::Result DataLock::Take(const std::string& dir, std::string& error, long& holder) {
    Release();
    holder = 0;
    const std::string path = GetPath(dir);
    // Opening an existing file without O_TRUNC changes nothing in it: a copy
    // that finds the folder in use leaves it as it was.
    int fd;
    do fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == ENOENT) {
        if (const int e = MakeDirs(dir); e != 0) {
            error = "cannot make the folder " + dir + ": " + ErrnoText(e);
            return Result::Failed;
        }
        do fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        while (fd < 0 && errno == EINTR);
    }
    if (fd < 0) {
        error = "cannot open " + path + ": " + ErrnoText(errno);
        return Result::Failed;
    }
    // flock, not fcntl: an fcntl lock would go with the first close of any
    // descriptor of the file in this process.
    int r;
    do r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int e = errno;
        if (e == EWOULDBLOCK) holder = ReadHolder(fd);
        ::close(fd);
        if (e == EWOULDBLOCK) return Result::InUse;
        error = "cannot lock " + path + ": " + ErrnoText(e);
        return Result::Failed;
    }
    fd_ = fd;
    // Only a name for the message of the next copy: a failed write costs nothing more.
    const std::string pid = std::to_string(::getpid()) + "\n";
    const bool named = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) > 0;
    (void)named;
    return Result::Locked;
}

void DataLock::Release() {
    if (fd_ < 0) return;
    // Closing the only descriptor of the open file releases the flock.
    ::close(fd_);
    fd_ = -1;
}

}  // namespace vk

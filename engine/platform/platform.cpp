/*
 * Answers device questions for the game and passes web addresses to an opener. OpenURL in the base
 * class checks an address, records it and tells the observer, then leaves the opening to the
 * backend's Open. The headless backend only logs; the desktop one spawns a process and keeps its
 * id in children_ until Reap finds it finished.
 */
#include "engine/platform/platform.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

extern char** environ;

namespace vk {

const char* GetReachabilityName(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::NotReachable:
            return "offline";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "carrier";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "online";
    }
    return "?";
}

namespace {

// RFC 3986 scheme, then anything printable. A leading letter also means the
// opener can never take the address for one of its own options.
bool IsOpenableAddress(std::string_view url) {
    size_t colon = url.find(':');
    // The colon must have text on both sides, so ":x" and "mailto:" are refused while "mailto:a"
    // passes.
    if (colon == std::string_view::npos || colon == 0 || colon + 1 >= url.size()) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (size_t n = 1; n < colon; ++n) {
        unsigned char ch = static_cast<unsigned char>(url[n]);
        if (!std::isalnum(ch) && ch != '+' && ch != '-' && ch != '.') return false;
    }
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // count as control characters.
    for (char ch : url)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return false;
    return true;
}

}  // namespace

bool Platform::IsDecimalSeparator(std::string_view separator) {
    if (separator.empty()) return false;
    const unsigned char lead = static_cast<unsigned char>(separator[0]);
    if (lead < 0x80) {
        // ASCII: punctuation only, and not a sign.
        return separator.size() == 1 && std::ispunct(lead) && lead != '+' && lead != '-';
    }
    // One UTF-8 sequence: a lead byte for 2 to 4 bytes, then its continuation bytes.
    size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (length == 0 || separator.size() != length) return false;
    for (size_t n = 1; n < length; ++n)
        if ((static_cast<unsigned char>(separator[n]) & 0xC0) != 0x80) return false;
    return true;
}

bool Platform::OpenURL(std::string_view url) {
    if (!IsOpenableAddress(url)) {
        Log::Error("app", "refused to open \"" + std::string(url) + "\": not a web address");
        return false;
    }
    std::string address(url);
    // Recorded before Open runs, so an address stays in the list, and the observer hears it, even
    // when the opener cannot be started.
    openedUrls_.push_back(address);
    if (onOpen_) onOpen_(address);
    return Open(address);
}

bool HeadlessPlatform::Open(const std::string& url) {
    Log::Info("app", "open " + url + " (headless: recorded, not opened)");
    return true;
}

bool DesktopPlatform::Open(const std::string& url) {
    char* argv[] = {opener_.data(), const_cast<char*>(url.c_str()), nullptr};
    // The game ignores SIGPIPE; the opener starts with it at its default, as
    // from a shell.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, opener_.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    // posix_spawnp returns the error number itself, hence strerror(rc) and not errno.
    if (rc != 0) {
        Log::Error("app", "cannot start " + opener_ + " for " + url + ": " + std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    Reap();
    return true;
}

void DesktopPlatform::Reap() {
    std::erase_if(children_, [](int pid) {
        int status = 0;
        pid_t done;
        do done = waitpid(pid, &status, WNOHANG);
        while (done == -1 && errno == EINTR);
        // With WNOHANG, 0 means still running and keeps the entry. The pid means it was collected
        // now, and -1 that there is no such child to wait for; both drop the entry.
        return done != 0;
    });
}

DesktopPlatform::~DesktopPlatform() {
    Reap();
}

}  // namespace vk

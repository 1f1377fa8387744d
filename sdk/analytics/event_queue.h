#pragma once
// The analytics queue on disk: an append-only log of JSON lines.
//
// Why an append log and not the preference store's atomic replace: the queue
// only grows, so replacing it would rewrite every event at each flush. An
// append writes just the new lines and fsyncs them; a crash can then leave at
// most a torn last line (a line without its newline), which was never
// reported as flushed. The reader ignores such a tail, and the first append of
// a process repairs it, so nothing that was flushed is ever lost or mixed with
// a fragment, and nothing the queue holds is thrown away.
//
// Flush protocol (EventQueueFile::Append):
//   1. create the folder if it is missing (mkdir -p)
//   2. once per process, repair the end of the file: a last line that is a
//      whole JSON object but for its newline gets its newline; other bytes
//      after the last newline are copied to <queue>.damaged-<n> (fsynced) and
//      cut, with an E/analytics line; when the last kMaxQueueLine bytes hold
//      no newline the whole file is moved aside that way and a new one starts
//   3. open the file O_APPEND (created 0600), refusing anything else than a
//      regular file (a FIFO, a device) without blocking on it
//   4. write all the lines, looping over short writes; on failure cut the
//      file back to its size before the write
//   5. fsync the file; when the file was created, fsync its folder, and the
//      parent of every folder step 1 made

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vk {
class StoreFile;
}

namespace sdk {

// The longest line the queue's readers take whole; an event is a few hundred
// bytes, so anything longer is damage. It also bounds the search for the last
// newline at the first append.
constexpr size_t kMaxQueueLine = size_t{1} << 20;

class EventQueueFile {
public:
    // `folders`: how folders are made and synced (tests observe it); null =
    // real POSIX calls.
    explicit EventQueueFile(std::string path, vk::StoreFile* folders = nullptr);

    // `lines`: whole lines, each ending in '\n'. False with the reason; the
    // file then holds what it held before (or that plus whole lines only).
    bool Append(std::string_view lines, std::string& error);
    const std::string& GetPath() const { return path_; }

private:
    bool MakeFolders(const std::string& dir, std::string& error);
    bool RepairTail(std::string& error);
    bool KeepAside(int fd, off_t from, off_t size, std::string& aside, std::string& error);

    std::string path_;
    vk::StoreFile& folders_;
    bool tailChecked_ = false;
    // The file was created and its folder not synced yet.
    bool folderUnsynced_ = false;
    // Folders made whose parents were not synced yet.
    std::vector<std::string> unsyncedDirs_;
};

struct QueueContents {
    bool exists = false;
    std::vector<std::string> lines;  // whole lines, without their newline
    bool tornTail = false;           // a last line without its newline was left out
};

// Reads the queue a piece at a time, in memory bounded by kMaxQueueLine:
// `each` gets every whole line without its newline; a longer line comes as
// its first kMaxQueueLine bytes with `cut` set. A last line without its
// newline is left out and sets `tornTail`. A missing file is an empty queue.
// False with the reason when the file exists but cannot be read, or is not a
// regular file.
bool ScanQueueFile(const std::string& path,
                   const std::function<void(std::string_view line, bool cut)>& each, bool& exists,
                   bool& tornTail, std::string& error);

// The whole queue in memory (tests, small queues).
bool ReadQueueFile(const std::string& path, QueueContents& out, std::string& error);

}  // namespace sdk

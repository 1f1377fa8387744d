#pragma once
// The analytics queue on disk: an append-only log of JSON lines.
//
// Why an append log and not the preference store's atomic replace: the queue
// only grows, so replacing it would rewrite every event at each flush. An
// append writes just the new lines and fsyncs them; a crash can then leave at
// most a torn last line (a line without its newline), which was never
// reported as flushed. The reader ignores such a tail, and the next append
// first cuts the file back to its last whole line, so nothing that was
// flushed is ever lost or mixed with a fragment.
//
// Flush protocol (EventQueueFile::Append):
//   1. create the folder if it is missing (mkdir -p)
//   2. open the file O_APPEND (created 0600); once per process, cut a torn
//      tail back to the last newline
//   3. write all the lines, looping over short writes; on failure cut the
//      file back to its size before the write
//   4. fsync the file; when the file was created, fsync its folder too

#include <string>
#include <string_view>
#include <vector>

namespace sdk {

class EventQueueFile {
public:
    explicit EventQueueFile(std::string path) : path_(std::move(path)) {}

    // `lines`: whole lines, each ending in '\n'. False with the reason; the
    // file then holds what it held before (or that plus whole lines only).
    bool Append(std::string_view lines, std::string& error);
    const std::string& GetPath() const { return path_; }

private:
    std::string path_;
    bool tailChecked_ = false;
};

struct QueueContents {
    bool exists = false;
    std::vector<std::string> lines;  // whole lines, without their newline
    bool tornTail = false;           // a last line without its newline was left out
};

// False with the reason when the file exists but cannot be read.
bool ReadQueueFile(const std::string& path, QueueContents& out, std::string& error);

}  // namespace sdk

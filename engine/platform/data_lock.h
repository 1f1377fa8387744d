#pragma once
// One game per data folder. Two copies on one folder would each write their
// own older copy of the saves over the other's, so a process holds an
// exclusive lock on `<data dir>/.lock` for as long as it plays on the folder.
// The lock file is never removed: a copy that removed it while another had
// just opened it would let a third one lock a new file beside the old lock.

#include <string>

namespace vk {

class DataLock {
public:
    enum class Result {
        Locked,  // held until Release or the end of the process
        InUse,   // another process holds it; nothing in the folder changed
        Failed,  // the folder or the lock file cannot be made (the reason in `error`)
    };

    DataLock() = default;
    ~DataLock();
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;

    // Makes the folder when it is missing and takes the lock without waiting.
    // The holder's process id goes into the lock file; on InUse `holder` is
    // the id the holder wrote there (0 when it has not written it yet).
    Result Take(const std::string& dir, std::string& error, long& holder);
    void Release();
    bool IsHeld() const { return fd_ >= 0; }

    static std::string GetPath(const std::string& dir);

private:
    int fd_ = -1;
};

}  // namespace vk

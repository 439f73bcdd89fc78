#pragma once
// Scans files for their exact length and a seek index on a thread of its
// own, one file at a time, the most wanted first, so that neither the UI
// nor the sound waits for a read of the whole file.
#include "platform/audio/decoder.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tw::audio {

class Scanner {
public:
    // done runs on the scanner's thread after each scan: it only wakes the owner.
    explicit Scanner(std::function<void()> done);
    ~Scanner();
    Scanner(const Scanner &) = delete;
    Scanner &operator=(const Scanner &) = delete;

    struct Job {
        uint64_t id;
        std::string path;
    };
    // The files wanted now, most wanted first; the scan of a file no longer
    // wanted is dropped, and stopped if under way.
    void want(std::vector<Job> jobs);
    // The scan of job id, once done; each is handed out once.
    bool take(uint64_t id, FileScan *scan);

private:
    void run();

    std::function<void()> done_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Job> wanted_;
    std::map<uint64_t, FileScan> results_;
    uint64_t current_ = 0;          // the job being scanned, 0 for none
    std::atomic<bool> stop_{false}; // ...which is no longer wanted
    bool quit_ = false;
    std::thread thread_;
};

} // namespace tw::audio

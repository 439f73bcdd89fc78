/*
 * Scans files on one worker thread in the order the owner lists them, keeping each finished scan
 * until the owner takes it. want replaces that list and prunes results and the scan under way, run
 * picks the first listed job with no result yet, and take hands a result out once. All shared
 * state sits under mutex_, except stop_, which scanFile reads while the lock is released.
 */
#include "platform/audio/scanner.h"

#include <algorithm>

namespace tw::audio {

Scanner::Scanner(std::function<void()> done) : done_(std::move(done)), thread_(&Scanner::run, this) {}

Scanner::~Scanner()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        // Setting stop_ as well lets a scan under way end early, so the join does not wait out a
        // whole file.
        stop_ = true;
    }
    cv_.notify_one();
    thread_.join();
}

void Scanner::want(std::vector<Job> jobs)
{
    {
        std::lock_guard lock(mutex_);
        wanted_ = std::move(jobs);
        const uint64_t current = current_;
        // current_ is nonzero only while a scan runs; if the new list drops that job, stop_ asks
        // scanFile to give up, and run then discards its result.
        if (current
            && std::none_of(wanted_.begin(), wanted_.end(), [current](const Job &j) { return j.id == current; }))
            stop_ = true;
        for (auto it = results_.begin(); it != results_.end();) {
            const uint64_t id = it->first;
            const bool wanted = std::any_of(wanted_.begin(), wanted_.end(), [id](const Job &j) { return j.id == id; });
            it = wanted ? std::next(it) : results_.erase(it);
        }
    }
    cv_.notify_one();
}

bool Scanner::take(uint64_t id, FileScan *scan)
{
    std::lock_guard lock(mutex_);
    const auto it = results_.find(id);
    if (it == results_.end())
        return false;
    *scan = std::move(it->second);
    results_.erase(it);
    // Handed out: not to be scanned again, whatever the wanted list says.
    wanted_.erase(std::remove_if(wanted_.begin(), wanted_.end(), [id](const Job &j) { return j.id == id; }),
                  wanted_.end());
    return true;
}

void Scanner::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        const Job *next = nullptr;
        cv_.wait(lock, [&] {
            if (quit_)
                return true;
            for (const Job &j : wanted_)
                if (!results_.count(j.id)) {
                    next = &j;
                    return true;
                }
            return false;
        });
        if (quit_)
            return;
        // Copied while still locked, because want may replace wanted_ once the lock is released,
        // and next would then dangle.
        const Job job = *next;
        current_ = job.id;
        stop_ = false;
        lock.unlock();
        FileScan scan = scanFile(job.path, &stop_);
        lock.lock();
        current_ = 0;
        const bool stillWanted =
            std::any_of(wanted_.begin(), wanted_.end(), [&](const Job &j) { return j.id == job.id; });
        // Checked again after the scan, since want or take may have dropped the job meanwhile; a
        // stopped scan is discarded the same way.
        if (stillWanted)
            results_[job.id] = std::move(scan);
        if (stillWanted && done_) {
            // done_ runs unlocked so the owner may call take or want from it; mutex_ is not
            // recursive, so calling either while it is held would deadlock.
            lock.unlock();
            done_();
            lock.lock();
        }
    }
}

} // namespace tw::audio

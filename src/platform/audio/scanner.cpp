#include "platform/audio/scanner.h"

#include <algorithm>

namespace tw::audio {

Scanner::Scanner(std::function<void()> done) : m_done(std::move(done)), m_thread(&Scanner::run, this) {}

Scanner::~Scanner()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_stop = true;
    }
    m_cv.notify_one();
    m_thread.join();
}

void Scanner::want(std::vector<Job> jobs)
{
    {
        std::lock_guard lock(m_mutex);
        m_wanted = std::move(jobs);
        const uint64_t current = m_current;
        if (current && std::none_of(m_wanted.begin(), m_wanted.end(), [current](const Job &j) { return j.id == current; }))
            m_stop = true;
        for (auto it = m_results.begin(); it != m_results.end();) {
            const uint64_t id = it->first;
            const bool wanted =
                std::any_of(m_wanted.begin(), m_wanted.end(), [id](const Job &j) { return j.id == id; });
            it = wanted ? std::next(it) : m_results.erase(it);
        }
    }
    m_cv.notify_one();
}

bool Scanner::take(uint64_t id, FileScan *scan)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_results.find(id);
    if (it == m_results.end())
        return false;
    *scan = std::move(it->second);
    m_results.erase(it);
    // Handed out: not to be scanned again, whatever the wanted list says.
    m_wanted.erase(std::remove_if(m_wanted.begin(), m_wanted.end(), [id](const Job &j) { return j.id == id; }),
                   m_wanted.end());
    return true;
}

void Scanner::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        const Job *next = nullptr;
        m_cv.wait(lock, [&] {
            if (m_quit)
                return true;
            for (const Job &j : m_wanted)
                if (!m_results.count(j.id)) {
                    next = &j;
                    return true;
                }
            return false;
        });
        if (m_quit)
            return;
        const Job job = *next;
        m_current = job.id;
        m_stop = false;
        lock.unlock();
        FileScan scan = scanFile(job.path, &m_stop);
        lock.lock();
        m_current = 0;
        const bool stillWanted =
            std::any_of(m_wanted.begin(), m_wanted.end(), [&](const Job &j) { return j.id == job.id; });
        if (stillWanted)
            m_results[job.id] = std::move(scan);
        if (stillWanted && m_done) {
            lock.unlock();
            m_done();
            lock.lock();
        }
    }
}

} // namespace tw::audio

#include "ProductWriter.h"

#include <algorithm>

namespace dataset {

ProductWriter& ProductWriter::Instance()
{
    static ProductWriter writer;
    return writer;
}

std::atomic<ProductWriter*> ProductWriter::s_started{nullptr};

ProductWriter::ProductWriter() : m_writer([this] { Write(); }), m_committer([this] { CommitInOrder(); })
{
    s_started = this;
}

ProductWriter::~ProductWriter()
{
    s_started = nullptr;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_writer.join();
    m_committer.join();
}

bool ProductWriter::Reserve()
{
    const auto me = std::this_thread::get_id();
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_tasks.size() + m_reserved < kDepth; });
    if (HasFailed(me)) return false;
    ++m_reserved;
    return true;
}

void ProductWriter::Unreserve()
{
    {
        std::lock_guard lock(m_mutex);
        --m_reserved;
    }
    m_changed.notify_all();
}

void ProductWriter::Queue(std::string path, std::string label, int index, WriterBuffer values, WriterBuffer mask,
                          Work work)
{
    {
        std::lock_guard lock(m_mutex);
        --m_reserved;
        const auto me = std::this_thread::get_id();
        const bool dropped = HasFailed(me);  // since the place was reserved
        Task& task = m_tasks.emplace_back();
        task.dropped = dropped;
        task.owner = me;
        task.path = std::move(path);
        task.label = std::move(label);
        task.index = index;
        task.values = std::move(values);
        task.mask = std::move(mask);
        task.work = std::move(work);
    }
    m_changed.notify_all();
}

std::vector<ProductWriter::Failure> ProductWriter::Finish()
{
    const auto me = std::this_thread::get_id();
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] {
        return std::none_of(m_tasks.begin(), m_tasks.end(), [&](const Task& t) { return t.owner == me; });
    });
    std::vector<Failure> failures;
    if (const auto found = m_failures.find(me); found != m_failures.end()) {
        failures = std::move(found->second);
        m_failures.erase(found);
    }
    return failures;
}

bool ProductWriter::OnWriterThread() const
{
    const auto me = std::this_thread::get_id();
    return me == m_writer.get_id() || me == m_committer.get_id();
}

void ProductWriter::WaitForWrites(const std::string& path)
{
    if (ProductWriter* writer = s_started.load())
        writer->WaitFor(path);
}

void ProductWriter::WaitFor(const std::string& path)
{
    if (OnWriterThread()) return;
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] {
        return std::none_of(m_tasks.begin(), m_tasks.end(), [&](const Task& t) { return t.path == path; });
    });
}

// Writes the queued tasks in order; a task stays in place (list elements
// do not move) while the committer takes the ones before it. A write of a
// file waits until the earlier writes of that file are committed: until
// then its name holds the file as it was before them, and a staged file
// renamed over it later would take the place of what this write put there.
void ProductWriter::Write()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        auto next = m_tasks.end();
        m_changed.wait(lock, [&] {
            next = std::find_if(m_tasks.begin(), m_tasks.end(), [](const Task& t) { return t.stage == Stage::Queued; });
            if (next == m_tasks.end()) return m_stop;
            return next->path.empty() ||
                   std::none_of(m_tasks.begin(), next, [&](const Task& t) { return t.path == next->path; });
        });
        if (next == m_tasks.end()) return;
        Task& task = *next;
        if (task.dropped) {
            task.stage = Stage::Written;
            m_changed.notify_all();
            continue;
        }
        task.stage = Stage::Writing;
        Outcome outcome{{}, {}, task.label, task.index};
        lock.unlock();
        const bool ok = task.work(task.values, task.mask, outcome);
        lock.lock();
        task.ok = ok;
        task.error = std::move(outcome.error);
        task.commit = std::move(outcome.commit);
        task.label = std::move(outcome.label);
        task.index = outcome.index;
        task.stage = Stage::Written;
        if (!ok) DropLaterOf(next);
        m_changed.notify_all();
    }
}

// A write of the owner failed and the owner was not told yet.
bool ProductWriter::HasFailed(std::thread::id owner) const
{
    return m_failures.count(owner) != 0 || std::any_of(m_tasks.begin(), m_tasks.end(), [owner](const Task& t) {
               return t.owner == owner && (t.dropped || (t.stage == Stage::Written && !t.ok));
           });
}

// A failed product stops the products its owner queued after it: they are
// neither committed nor told.
void ProductWriter::DropLaterOf(std::list<Task>::iterator failed)
{
    for (auto later = std::next(failed); later != m_tasks.end(); ++later)
        if (later->owner == failed->owner) later->dropped = true;
}

// Commits the written tasks in queue order and tells their failures.
void ProductWriter::CommitInOrder()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] {
            return (m_stop && m_tasks.empty()) || (!m_tasks.empty() && m_tasks.front().stage == Stage::Written);
        });
        if (m_tasks.empty()) return;
        Task& task = m_tasks.front();
        const bool dropped = task.dropped;
        bool ok = task.ok;
        lock.unlock();
        if (!dropped && ok && task.commit) ok = task.commit(task.error);
        lock.lock();
        task.ok = ok;
        if (!dropped && !ok) {
            m_failures[task.owner].push_back({task.label, task.index, task.error});
            DropLaterOf(m_tasks.begin());
        }
        m_tasks.pop_front();
        m_changed.notify_all();
    }
}

}  // namespace dataset

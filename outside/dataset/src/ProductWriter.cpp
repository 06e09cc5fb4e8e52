#include "ProductWriter.h"

#include <algorithm>

namespace dataset {

ProductWriter& ProductWriter::Instance()
{
    static ProductWriter writer;
    return writer;
}

ProductWriter::ProductWriter() : m_thread([this] { Run(); }) {}

ProductWriter::~ProductWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool ProductWriter::Reserve()
{
    const auto me = std::this_thread::get_id();
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_tasks.size() + m_reserved < kDepth; });
    if (m_failures.count(me) != 0) return false;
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
        m_tasks.push_back(Task{std::this_thread::get_id(), std::move(path), std::move(label), index,
                               std::move(values), std::move(mask), std::move(work)});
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

void ProductWriter::WaitFor(const std::string& path)
{
    if (std::this_thread::get_id() == m_thread.get_id()) return;
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] {
        return std::none_of(m_tasks.begin(), m_tasks.end(), [&](const Task& t) { return t.path == path; });
    });
}

void ProductWriter::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
        if (m_tasks.empty()) return;
        Task& task = m_tasks.front();  // references stay valid while others are queued behind it
        lock.unlock();
        std::string error;
        const bool ok = task.work(task.values, task.mask, error);
        lock.lock();
        if (!ok) m_failures[task.owner].push_back({task.label, task.index, error});
        m_tasks.pop_front();
        m_changed.notify_all();
    }
}

}  // namespace dataset

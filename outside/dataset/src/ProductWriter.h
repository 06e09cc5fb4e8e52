// The process's writer thread for product files: a step hands it a copy of
// a finished product and computes the next while this one is written,
// fsync'd, renamed and drawn. One thread, so that products reach the disk
// in the order the step made them, as when it wrote them itself (a full
// disk stops the same product); HDF5 calls keep to the library's one lock.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dataset {

// Bytes a queued write owns.
struct WriterBuffer {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
};

class ProductWriter {
public:
    struct Failure {
        std::string label;
        int index = -1;
        std::string reason;
    };
    // Runs on a writer thread; false with the reason.
    using Work = std::function<bool(const WriterBuffer& values, const WriterBuffer& mask, std::string& error)>;

    static ProductWriter& Instance();
    ~ProductWriter();
    ProductWriter(const ProductWriter&) = delete;
    ProductWriter& operator=(const ProductWriter&) = delete;

    // Waits for a free place in the queue and keeps it for the caller's
    // next Queue or Unreserve: a copy is made only once it has a place, so
    // at most kDepth copies of products are alive. False, keeping nothing,
    // once a write the caller queued has failed and Finish has not told it:
    // the caller stops writing, as it did at a failed write of its own.
    bool Reserve();
    void Unreserve();
    // Queues the work that writes `path` in the reserved place.
    void Queue(std::string path, std::string label, int index, WriterBuffer values, WriterBuffer mask, Work work);
    // Waits for the work the calling thread queued; its failures since the
    // last call, in queue order.
    std::vector<Failure> Finish();
    // Waits until nothing queued writes `path` (no wait on the writer thread).
    void WaitFor(const std::string& path);

private:
    ProductWriter();
    void Run();

    struct Task {
        std::thread::id owner;
        std::string path;
        std::string label;
        int index;
        WriterBuffer values;
        WriterBuffer mask;
        Work work;
    };
    static constexpr std::size_t kDepth = 2;  // the task being written and one waiting

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Task> m_tasks;  // the front one runs; it stays listed until done
    std::size_t m_reserved = 0;
    std::map<std::thread::id, std::vector<Failure>> m_failures;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace dataset

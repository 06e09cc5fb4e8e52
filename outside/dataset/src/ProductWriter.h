// The process's writer threads for product files: a step hands them a copy
// of a finished product and computes the next while this one is written,
// fsync'd and renamed. One thread writes the products in the order the
// step made them, as when it wrote them itself (a full disk stops the same
// product), keeping to HDF5's one lock; a second one commits them in the
// same order (fsync, rename, then the picture drawn beside them saved), so
// that the disk takes one file while the next is being written. A second
// write of one file starts only once the first is in place.
#pragma once

#include <platform/bigblock.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dataset {

// Bytes a queued write owns.
struct WriterBuffer {
    platform::BigBuffer<std::byte> bytes;
    std::size_t size = 0;
};

class ProductWriter {
public:
    struct Failure {
        std::string label;
        int index = -1;
        std::string reason;
    };
    // What runs on the committing thread after a work, in queue order;
    // false with the reason.
    using Commit = std::function<bool(std::string& error)>;
    // What a work leaves behind: the reason of a failure, the commit that
    // follows, and the product a failure is told as (the queued one, unless
    // a work of several products names the one that failed).
    struct Outcome {
        std::string error;
        Commit commit;
        std::string label;
        int index = -1;
    };
    // Runs on the writing thread; false with the reason in the outcome.
    using Work = std::function<bool(const WriterBuffer& values, const WriterBuffer& mask, Outcome& outcome)>;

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
    // Queues the work that writes `path` in the reserved place. A failed
    // write or commit drops what the same thread queued after it (a full
    // disk stops the same product as a write of its own would).
    void Queue(std::string path, std::string label, int index, WriterBuffer values, WriterBuffer mask, Work work);
    // Waits for the work the calling thread queued; its failures since the
    // last call, in queue order.
    std::vector<Failure> Finish();
    // Waits until nothing queued writes `path` (no wait on the writer threads).
    void WaitFor(const std::string& path);
    // The same, without starting the writer threads when there are none yet
    // (nothing can be queued then): for calls that need no writer of their own.
    static void WaitForWrites(const std::string& path);

private:
    ProductWriter();
    void Write();
    void CommitInOrder();
    bool OnWriterThread() const;

    enum class Stage { Queued, Writing, Written };
    struct Task {
        std::thread::id owner;
        std::string path;
        std::string label;
        int index = -1;
        WriterBuffer values;
        WriterBuffer mask;
        Work work;
        Stage stage = Stage::Queued;
        bool dropped = false;  // an earlier product of its owner failed
        bool ok = false;
        std::string error;
        Commit commit;
    };
    void DropLaterOf(std::list<Task>::iterator failed);
    bool HasFailed(std::thread::id owner) const;
    // The task being committed, the one being written and one waiting.
    static constexpr std::size_t kDepth = 3;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::list<Task> m_tasks;  // in queue order; a task stays listed until committed
    std::size_t m_reserved = 0;
    std::map<std::thread::id, std::vector<Failure>> m_failures;
    bool m_stop = false;
    static std::atomic<ProductWriter*> s_started;
    std::thread m_writer;
    std::thread m_committer;
};

}  // namespace dataset

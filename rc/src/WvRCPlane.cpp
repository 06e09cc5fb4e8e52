#include "WvRC/WvRCPlane.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstring>
#include <vector>

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// A slot's planes (about 330 MB in whole huge pages) and a little more.
constexpr size_t kKeptMax = size_t{384} << 20;

// The large planes a thread freed, kept for its next ones: a conversion
// frees a slot's planes and asks for the same sizes again for the next
// slot, and fresh huge pages cost faults and compaction each time. Given
// back when the thread ends (a job's thread ends with its run).
// Set once the thread's keeper is gone: a plane freed later (by an object
// that outlives it) is given back at once.
thread_local bool t_keptGone = false;

class KeptPlanes {
public:
    ~KeptPlanes()
    {
        for (const Kept& k : m_kept)
            std::free(k.plane);
        t_keptGone = true;
    }
    // A kept plane large enough and not much larger: an aligned plane
    // holds up to two huge pages more than was asked for.
    void* Take(size_t bytes)
    {
        for (size_t i = 0; i < m_kept.size(); ++i) {
            if (m_kept[i].bytes >= bytes && m_kept[i].bytes <= bytes + 3 * kHugePage) {
                void* plane = m_kept[i].plane;
                m_total -= m_kept[i].bytes;
                m_kept.erase(m_kept.begin() + static_cast<std::ptrdiff_t>(i));
                return plane;
            }
        }
        return nullptr;
    }
    void Keep(void* plane, size_t bytes)
    {
        if (m_total + bytes > kKeptMax) {
            std::free(plane);
            return;
        }
        m_kept.push_back({plane, bytes});
        m_total += bytes;
    }

private:
    struct Kept {
        void* plane;
        size_t bytes;
    };
    std::vector<Kept> m_kept;
    size_t m_total = 0;
};

thread_local KeptPlanes t_kept;

}  // namespace

void* WvRCAllocZeroed(size_t bytes)
{
    if (bytes < kHugePage)
        return std::calloc(bytes > 0 ? bytes : 1, 1);
    void* plane = t_keptGone ? nullptr : t_kept.Take(bytes);
    if (plane == nullptr) {
        const size_t whole = (bytes + kHugePage - 1) & ~(kHugePage - 1);
        if (posix_memalign(&plane, kHugePage, whole) != 0)
            return nullptr;
        // A hint only: refused, the plane gets ordinary pages.
        madvise(plane, whole, MADV_HUGEPAGE);
    }
    std::memset(plane, 0, bytes);
    return plane;
}

void WvRCPlaneFree::operator()(void* plane) const noexcept
{
    if (plane == nullptr)
        return;
    const size_t bytes = malloc_usable_size(plane);
    if (bytes < kHugePage || t_keptGone) {
        std::free(plane);
        return;
    }
    try {
        t_kept.Keep(plane, bytes);
    } catch (...) {
        std::free(plane);
    }
}

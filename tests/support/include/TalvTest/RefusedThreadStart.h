// While one lives, the next thread the process asks for is refused as the
// system refuses one when it runs out (EAGAIN): a job's Start then fails
// the way it does on a loaded machine. Linked into a test through the
// TalvTestThreadStart object library, which stands in for pthread_create
// and hands every other call to the C library.
#pragma once

namespace talvtest {

class RefusedThreadStart {
public:
    RefusedThreadStart();
    ~RefusedThreadStart();
    RefusedThreadStart(const RefusedThreadStart&) = delete;
    RefusedThreadStart& operator=(const RefusedThreadStart&) = delete;

    // Threads refused so far.
    int GetRefused() const;
};

}  // namespace talvtest

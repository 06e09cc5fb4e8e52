// Work records over the loopback between a server end and a client end:
// records per second one way, and the round trip of one record answered by
// the other end. Each figure is set against raw TCP sockets moving the same
// 96-byte writes in the same run.
#include "WvSocket/WvInterfaceMon.h"
#include "WvSocket/WvInterfaceWork.h"

#include "WvParm/WvDataParmServer.h"

#include "TalvTest/TestSupport.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The raw and link runs share these counts. A round trip waits for its answer before the next one
// starts, so it gets a tenth of the records.
constexpr int kRecords = 200000;
constexpr int kRoundTrips = 20000;
constexpr std::size_t kSize = tagWvParmWork::kSize;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Counts records; with echo on, the server end answers each one.
class Owner : public WvSocketOwner {
public:
    // Atomic because main changes it while the handler may be running on another thread. Null
    // means count without answering.
    std::atomic<WvInterfaceWork*> echo{nullptr};
    LRESULT OnSocketRecord(WPARAM, LPARAM lParam) override
    {
        // Loaded once, so the test and the call use the same pointer even if main clears it in
        // between. The answer goes out before the lock is taken, so a slow send does not hold up a
        // waiter.
        if (WvInterfaceWork* end = echo.load())
            end->SendCommand(const_cast<tagWvParmWork*>(reinterpret_cast<const tagWvParmWork*>(lParam)));
        std::lock_guard lock(m_mutex);
        ++m_count;
        m_changed.notify_all();
        return 0;
    }
    LRESULT OnSocketEvent(WPARAM, LPARAM) override
    {
        std::lock_guard lock(m_mutex);
        ++m_events;
        m_changed.notify_all();
        return 0;
    }
    // Waits for a running total that is never reset. The predicate is tested first, so a count
    // already reached returns at once. There is no timeout: a lost record would leave the caller
    // waiting.
    void WaitCount(long count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_count >= count; });
    }
    void WaitEvents(long count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_events >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    long m_count = 0;
    long m_events = 0;
};

// A connected pair of loopback TCP sockets, small writes unbatched.
void RawPair(int& a, int& b)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so bind picks a free one; getsockname then writes it back into address for
    // the connect.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // One thread can do both ends: the kernel completes the connect from the listen queue before
    // accept is called.
    a = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(a, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    b = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    // Without this, small writes could be held back to be merged, and the round trip would measure
    // that delay.
    const int on = 1;
    ::setsockopt(a, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    ::setsockopt(b, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}

// TCP may hand over a record in pieces, so this reads on until the full length is in. False means
// the stream ended or failed first.
bool ReadExact(int fd, unsigned char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = ::read(fd, data, length);
        if (n <= 0)
            return false;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// A write may take part of the data, so the rest is sent again from where it stopped. An error
// ends the call with no result.
void WriteAll(int fd, const unsigned char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n <= 0)
            return;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

double RawRecordsPerSecond(const tagWvParmWork::Bytes& record)
{
    int a, b;
    RawPair(a, b);
    const auto start = Clock::now();
    std::thread reader([&] {
        unsigned char buffer[kSize * 64];
        // 200000 records of 96 bytes are 19200000 bytes. The reader counts bytes and ignores
        // record bounds, taking up to 64 records at a time.
        std::size_t left = kSize * kRecords;
        while (left > 0) {
            const ssize_t n = ::read(b, buffer, std::min(left, sizeof(buffer)));
            if (n <= 0)
                break;
            left -= static_cast<std::size_t>(n);
        }
    });
    for (int i = 0; i < kRecords; ++i)
        WriteAll(a, record.data(), kSize);
    // The clock is read after the join, so the time runs until the last byte has arrived and not
    // merely been written.
    reader.join();
    const double seconds = Seconds(Clock::now() - start);
    ::close(a);
    ::close(b);
    return kRecords / seconds;
}

double RawRoundTripMicros(const tagWvParmWork::Bytes& record)
{
    int a, b;
    RawPair(a, b);
    // Sends each record back once it is complete. It stops after the agreed number or when a read
    // fails, so the join below can return.
    std::thread echo([&] {
        unsigned char buffer[kSize];
        for (int i = 0; i < kRoundTrips && ReadExact(b, buffer, kSize); ++i)
            WriteAll(b, buffer, kSize);
    });
    unsigned char buffer[kSize];
    const auto start = Clock::now();
    for (int i = 0; i < kRoundTrips; ++i) {
        WriteAll(a, record.data(), kSize);
        ReadExact(a, buffer, kSize);
    }
    const double seconds = Seconds(Clock::now() - start);
    echo.join();
    ::close(a);
    ::close(b);
    // Total seconds to microseconds per trip: 0.5 s over 20000 trips would be 25 us.
    return seconds * 1e6 / kRoundTrips;
}

}  // namespace

int main()
{
    tagWvParmWork work;
    work.ipAddress[0] = 127;
    work.ipAddress[3] = 1;
    work.rowEdge = 5685;
    work.colEdge = 5567;
    // The raw sockets send these bytes, so both sides of the comparison move the same content and
    // size.
    const tagWvParmWork::Bytes record = work.Serialize();

    // Declared before the two ends that point to them, so they are destroyed after them.
    Owner serverOwner;
    Owner clientOwner;
    WvDataParmServer address(0);
    address.SetIpAddress("127.0.0.1");
    address.SetPort(talvtest::FreePort());
    WvInterfaceWork server(&serverOwner, 1);
    WvInterfaceMon client(&clientOwner);
    // The order matters: the server must be listening before the client connects, and || skips the
    // connect if the start failed.
    if (server.StartServer(&address) != 1 || client.ConnectToServer(&address, "127.0.0.1") != 1) {
        std::fprintf(stderr, "socket_bench: cannot open the link on 127.0.0.1:%d\n", address.GetPort());
        return 1;
    }
    // Waits for the server end's first event, so the timing below starts on a link already in use
    // there.
    serverOwner.WaitEvents(1);

    // One way: the client end sends, the server end delivers.
    auto start = Clock::now();
    for (int i = 0; i < kRecords; ++i)
        client.SendResponse(&work);
    // Stops the clock on delivery at the far end; the sends returning would not show that the
    // records had arrived.
    serverOwner.WaitCount(kRecords);
    const double linkRate = kRecords / Seconds(Clock::now() - start);
    const double rawRate = RawRecordsPerSecond(record);

    // Round trip: the server end answers every record from its handler.
    serverOwner.echo = &server;
    start = Clock::now();
    for (int i = 0; i < kRoundTrips; ++i) {
        // One record is under way at a time. The client has received nothing before this loop, so
        // trip i ends when its total reaches i + 1.
        client.SendResponse(&work);
        clientOwner.WaitCount(i + 1);
    }
    const double linkTrip = Seconds(Clock::now() - start) * 1e6 / kRoundTrips;
    // Ends the answering before the links are closed below.
    serverOwner.echo = nullptr;
    const double rawTrip = RawRoundTripMicros(record);

    client.StopComm();
    server.StopComm();
    // The two ratios read in opposite ways: 0.50 here means the link moves half as many records as
    // raw sockets, while 2.00 in the round trip line means it takes twice as long.
    std::printf("records one way   : link %10.0f /s   raw %10.0f /s   link/raw %.2f\n", linkRate, rawRate,
                linkRate / rawRate);
    std::printf("round trip        : link %10.1f us   raw %10.1f us   link/raw %.2f\n", linkTrip, rawTrip,
                linkTrip / rawTrip);
    return 0;
}

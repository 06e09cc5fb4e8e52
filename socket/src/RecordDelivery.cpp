/*
 * Turns the bytes and events of either link end into calls on its owner, and an outgoing record
 * into one write. The stream passed in keeps an unfinished record from one read to the next, while
 * the link counts the verdicts and so decides when the peer is given up.
 */
#include "RecordDelivery.h"

#include "WvSocketLog.h"

#include "WvSocket/WvSocketComm.h"

namespace wvsocket {

void DeliverRecords(WvSocketComm& link, WvWorkRecordStream& stream, WvLogThrottle& refusals, WvSocketOwner* owner,
                    WPARAM side, const unsigned char* data, std::size_t length)
{
    stream.Feed(data, length, [&](const std::uint8_t* bytes) {
        // Feed cannot be stopped part-way, so the remaining records of the same read still arrive
        // here and are skipped one by one.
        if (link.RefusedTooOften())
            return;
        const tagWvParmWork work = tagWvParmWork::Deserialize(bytes);
        if (const char* reason = WvCheckWorkRecord(work)) {
            refusals.Refused("work record refused: %s", reason);
            link.RecordRefused();
            return;
        }
        link.RecordValid();
        if (owner != nullptr)
            owner->OnSocketRecord(side, reinterpret_cast<LPARAM>(&work));
    });
}

void DeliverEvent(WvWorkRecordStream& stream, WvLogThrottle& refusals, WvSocketOwner* owner, unsigned event,
                  LPARAM lParam)
{
    refusals.Flush();
    // Reset comes before the owner is told, so the next connection's first byte starts a fresh
    // record.
    if (const std::size_t dropped = stream.Reset())
        WvSocketLog("connection ended inside a record: %zu bytes dropped", dropped);
    if (owner != nullptr)
        owner->OnSocketEvent(event, lParam);
}

DWORD SendRecord(WvSocketComm& link, const tagWvParmWork* work, DWORD timeoutMs)
{
    if (work == nullptr)
        return link.WriteComm(nullptr, 0, timeoutMs);
    const tagWvParmWork::Bytes bytes = work->Serialize();
    return link.WriteComm(bytes.data(), static_cast<DWORD>(bytes.size()), timeoutMs);
}

}  // namespace wvsocket

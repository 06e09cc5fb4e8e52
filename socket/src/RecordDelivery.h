// What both link ends do with the bytes and events of their connection.
#pragma once

#include "WvSocket/WvSocketOwner.h"
#include "WvSocket/WvWorkRecordStream.h"

#include "platform/wintypes.h"

#include <cstddef>

class WvSocketComm;

namespace wvsocket {

// Gathers the bytes into records; each whole record that passes the check
// goes to the owner (WM_SOCKET_RECORD with the side given), any other is
// logged and dropped.
void DeliverRecords(WvWorkRecordStream& stream, WvSocketOwner* owner, WPARAM side, const unsigned char* data,
                    std::size_t length);
// A new or lost connection: bytes of an unfinished record are logged and
// dropped, then the owner hears of the event.
void DeliverEvent(WvWorkRecordStream& stream, WvSocketOwner* owner, unsigned event, LPARAM lParam);
// A record as the wire carries it; WriteComm's results.
DWORD SendRecord(WvSocketComm& link, const tagWvParmWork* work, DWORD timeoutMs);

}  // namespace wvsocket

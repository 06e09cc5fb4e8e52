// What both link ends do with the bytes and events of their connection.
#pragma once

#include "WvSocket/WvLogThrottle.h"
#include "WvSocket/WvSocketOwner.h"
#include "WvSocket/WvWorkRecordStream.h"

#include "platform/wintypes.h"

#include <cstddef>

class WvSocketComm;

namespace wvsocket {

// Gathers the bytes into records; each whole record that passes the check
// goes to the owner (WM_SOCKET_RECORD with the side given), any other is
// dropped and told to the refusal log. The link hears each verdict; once it
// has refused too many in a row, the rest are dropped unlooked at.
void DeliverRecords(WvSocketComm& link, WvWorkRecordStream& stream, WvLogThrottle& refusals, WvSocketOwner* owner, WPARAM side,
                    const unsigned char* data, std::size_t length);
// A new or lost connection: refusals held back are told, bytes of an
// unfinished record are logged and dropped, then the owner hears of the event.
void DeliverEvent(WvWorkRecordStream& stream, WvLogThrottle& refusals, WvSocketOwner* owner, unsigned event,
                  LPARAM lParam);
// A record as the wire carries it; WriteComm's results.
DWORD SendRecord(WvSocketComm& link, const tagWvParmWork* work, DWORD timeoutMs);

}  // namespace wvsocket

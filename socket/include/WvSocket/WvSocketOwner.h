// What a link end tells its owner. The calls are made on the link's watcher
// thread, which waits until the owner returns: the owner copies what it
// needs during the call. An owner that lives on a GUI thread forwards the
// call there itself (a blocking queued call).
// An owner must not stop the link from inside these calls.
#pragma once

#include "platform/wintypes.h"

constexpr UINT WM_SOCKET_RECORD = 3024;
constexpr UINT WM_SOCKET_EVENT = 3025;

class WvSocketOwner {
public:
    virtual ~WvSocketOwner() = default;
    // WM_SOCKET_RECORD: wParam 1 from the server end, 0 from the client
    // end; lParam a const tagWvParmWork* valid during the call only. Only
    // whole records that passed the record check arrive here.
    virtual LRESULT OnSocketRecord(WPARAM wParam, LPARAM lParam) = 0;
    // WM_SOCKET_EVENT: wParam the event code (WvSocketComm::Event); lParam
    // the WvInterfaceWork* from the server end, 0 from the client end.
    virtual LRESULT OnSocketEvent(WPARAM wParam, LPARAM lParam) = 0;
};

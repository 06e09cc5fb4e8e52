/*
 * Shows the link's events and messages in a text edit. OnEvent and OnDataReceived prepare what
 * they need in the calling thread, and Post then runs the widget work in the thread the manager
 * belongs to. A smart-addressing server also sends each message on to all its peers before showing
 * it.
 */
#include "WvSocket/WvSocketManager.h"

#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr std::uint32_t kAllPeers = 0xFFFFFFFF;

// Indexed by the event number, so the order must follow the event codes; a number past the end has
// no line but is still signalled.
constexpr const char* kEventLines[] = {
    "Connection Established\n",
    "Connection Failed\n",
    "Connection Abandonned\n",
    "Zero Length Message\n",
};

}  // namespace

WvSocketManager::WvSocketManager(QPlainTextEdit* edit) : m_edit(edit) {}

WvSocketManager::~WvSocketManager()
{
    StopComm();  // before the handlers go
}

template <class Write>
void WvSocketManager::Post(Write write)
{
    QMetaObject::invokeMethod(this, [this, write] {
        // Tested when the call runs, which can be well after it was posted.
        if (m_edit)
            write(*m_edit);
    });
}

void WvSocketManager::Append(QPlainTextEdit& edit, const QString& text)
{
    // A cursor of its own leaves the user's cursor and selection alone, and inserting text adds no
    // line break.
    QTextCursor end(edit.document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
}

void WvSocketManager::OnEvent(unsigned event)
{
    const char* line = event < std::size(kEventLines) ? kEventLines[event] : nullptr;
    Post([this, event, line](QPlainTextEdit& edit) {
        if (edit.parentWidget() == nullptr)
            return;
        if (line != nullptr)
            Append(edit, line);
        emit SocketLog(event, this);
    });
}

void WvSocketManager::OnDataReceived(const unsigned char* data, unsigned long length)
{
    SockAddrIn sender;
    if (IsSmartAddressing()) {
        // Bounds the copy into echo, which holds kMaxMessage bytes.
        length = std::min(length, kMaxMessage);
        if (length < kSockAddrPrefix)
            return;
        std::memcpy(&sender, data, kSockAddrPrefix);
        if (IsServer()) {
            unsigned char echo[kMaxMessage];
            std::memcpy(echo, data, length);
            SockAddrIn everyone = sender;
            // SendDatagram takes this address to mean every listed peer, the sender included.
            everyone.address = kAllPeers;
            std::memcpy(echo, &everyone, kSockAddrPrefix);
            WriteComm(echo, static_cast<DWORD>(length), 0);
        }
        data += kSockAddrPrefix;
        length -= kSockAddrPrefix;
    }
    // The text ends at the first zero byte or at the length, so the data need not be terminated.
    const auto* end = std::find(data, data + length, 0);
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), end - data);
    if (!sender.IsNull()) {
        const std::uint32_t a = ntohl(sender.address);
        text.prepend(QString::asprintf("%u.%u.%u.%u (%d)>", a >> 24, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF,
                                       static_cast<int>(ntohs(sender.port))));
    }
    Post([text](QPlainTextEdit& edit) { Append(edit, text); });
}

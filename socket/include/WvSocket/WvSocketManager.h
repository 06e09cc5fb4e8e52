// The echo window's end of a link: it writes connection events and the text
// it receives into a plain-text widget (the edit control) and tells the
// widget's parent of each event. Nothing in the system creates one.
//
// The handlers run on the watcher thread; they only post to this object's
// thread (the widget's), where the widget is written and the signal sent,
// so the watcher never waits for the window and never touches it.
#pragma once

#include "WvSocket/WvSocketComm.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QPlainTextEdit;

class WvSocketManager : public QObject, public WvSocketComm {
    Q_OBJECT
public:
    // With smart addressing, the most a received message is taken as.
    static constexpr unsigned long kMaxMessage = sizeof(SockAddrIn) + 96;

    // Lives on the widget's thread; a null widget makes a link that writes
    // and tells nothing.
    explicit WvSocketManager(QPlainTextEdit* edit);
    ~WvSocketManager() override;

signals:
    // After an event's line, while the widget has a parent window: the
    // event code (WvSocketComm::Event) and the link.
    void SocketLog(unsigned event, WvSocketManager* link);

protected:
    // "Connection Established", "Connection Failed", "Connection
    // Abandonned" or "Zero Length Message" on a line of its own, then
    // SocketLog; nothing while the widget has no parent.
    void OnEvent(unsigned event) override;
    // The text up to its first zero byte, after "a.b.c.d (port)>" when the
    // sender is known (smart addressing). A smart-addressing server first
    // echoes the message to every peer of its list.
    void OnDataReceived(const unsigned char* data, unsigned long length) override;

private:
    // Runs `write` on this object's thread with the widget, if it is there.
    template <class Write>
    void Post(Write write);
    static void Append(QPlainTextEdit& edit, const QString& text);

    QPointer<QPlainTextEdit> m_edit;
};

// SIGINT and SIGTERM end the batch runner as a normal exit does, so its
// private temporary folder goes with it: the handler only writes a byte to
// a pipe (async-signal-safe), and the GUI thread, woken by that pipe, quits
// the event loop.
#pragma once

#include <QObject>

class QSocketNotifier;

class WvBatchProcSignals : public QObject {
public:
    // Installs the handlers; the QApplication must exist.
    explicit WvBatchProcSignals(QObject* parent = nullptr);
    ~WvBatchProcSignals() override;

private:
    void OnSignal();

    QSocketNotifier* m_notifier = nullptr;
};

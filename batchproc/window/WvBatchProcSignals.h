// SIGINT and SIGTERM end the batch runner as a normal exit does, so its
// private temporary folder goes with it: the handler only writes a byte to
// a pipe (async-signal-safe), and the GUI thread, woken by that pipe, stops
// every wizard's workers, ends their children, lets the rows they held be
// marked and the run summaries reach the log, then quits the event loop.
#pragma once

#include <QElapsedTimer>
#include <QObject>

class QSocketNotifier;
class QTimer;

class WvBatchProcSignals : public QObject {
public:
    // How long a child may take to end on SIGTERM before it is killed.
    static constexpr int kChildGraceMs = 2000;
    // How long the workers are waited for before the program ends anyway.
    static constexpr int kWorkerWaitMs = 8000;

    // Installs the handlers; the QApplication must exist.
    explicit WvBatchProcSignals(QObject* parent = nullptr);
    ~WvBatchProcSignals() override;

private:
    void OnSignal();
    // While ending: quits once the workers are gone or the wait is over.
    void OnEndingTick();

    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_ending = nullptr;
    QElapsedTimer m_since;
};

// An owner that is a QObject: it handles notifications on the thread it
// lives in (the test's main thread) through the application's event loop.
#pragma once

#include "TalvTest/RecordingOwner.h"

#include <QEventLoop>
#include <QObject>

#include <atomic>

// The test process's one application object, made on first use.
void EnsureQtApplication();

class QtOwner : public QObject, public WvWorkStatOwner {
public:
    LRESULT OnWorkStat(WPARAM wParam, LPARAM lParam) override;

    // Runs the event loop until the exit notification, at most the time
    // given; false when it did not come.
    bool RunUntilExit(int timeoutMs = 30000);

    std::vector<Notice> notices;        // on the owner's thread
    std::vector<bool> onOwnThread;      // whether each was handled there
    std::atomic<int> count{0};
    bool deleteOnExit = false;

private:
    QEventLoop m_loop;
    bool m_exited = false;
};

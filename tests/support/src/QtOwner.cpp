/*
 * Receives a job's notices on a Qt object and lets a test wait for the exit notice in an event
 * loop, for which a Qt application must exist first.
 */
#include "TalvTest/QtOwner.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

void EnsureQtApplication()
{
    static int argc = 1;
    static char name[] = "proc_tests";
    static char* argv[] = {name, nullptr};
    // Lives as long as the process: tests end with the process anyway.
    static QCoreApplication* application = new QCoreApplication(argc, argv);
    (void)application;
}

LRESULT QtOwner::OnWorkStat(WPARAM wParam, LPARAM lParam)
{
    auto* job = reinterpret_cast<WvProcess*>(lParam);
    // Copied out here because the job may be deleted below.
    notices.push_back({wParam, job->GetErrorCode(), job->GetErrorMessage().str()});
    onOwnThread.push_back(QThread::currentThread() == thread());
    ++count;
    if (wParam == WORK_STAT_EXIT) {
        if (deleteOnExit)
            delete job;
        m_exited = true;
        m_loop.quit();
    }
    return 0;
}

bool QtOwner::RunUntilExit(int timeoutMs)
{
    // A quit before exec() would be lost, so an exit already seen skips the loop.
    if (!m_exited) {
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        limit.start(timeoutMs);
        m_loop.exec();
    }
    return m_exited;
}

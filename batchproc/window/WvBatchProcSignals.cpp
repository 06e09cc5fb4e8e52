#include "WvBatchProcSignals.h"

#include "WvBatchProcLog.h"
#include "WvBatchProcView.h"

#include "WvBatchProc/WvBatchChild.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGINT, SIGTERM};

void OnSignalRaised(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

WvBatchProcSignals::WvBatchProcSignals(QObject* parent) : QObject(parent)
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        LogPrint("Could not watch SIGINT and SIGTERM: %s", std::strerror(errno));
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { OnSignal(); });
    struct sigaction action = {};
    action.sa_handler = OnSignalRaised;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

WvBatchProcSignals::~WvBatchProcSignals()
{
    if (m_notifier == nullptr)
        return;
    for (int signal : kSignals)
        std::signal(signal, SIG_DFL);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void WvBatchProcSignals::OnSignal()
{
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1)
        LogPrint("Ended by signal %d", byte);
    if (m_ending != nullptr)
        return;
    // Wizards refuse to close while workers run: stop them first. A stopped
    // worker claims no new row; the child it waits for is ended, and its
    // row is marked failed.
    if (g_pBatchProcView != nullptr)
        g_pBatchProcView->StopAllWizards();
    WvBatchChild::EndAll(kChildGraceMs);
    m_since.start();
    m_ending = new QTimer(this);
    m_ending->setInterval(50);
    connect(m_ending, &QTimer::timeout, this, [this] { OnEndingTick(); });
    m_ending->start();
    OnEndingTick();
}

void WvBatchProcSignals::OnEndingTick()
{
    const bool stopped = IsAllWizardStopped() != 0;
    if (!stopped && m_since.elapsed() < kWorkerWaitMs)
        return;
    m_ending->stop();
    if (!stopped)
        LogPrint("Workers still running after %d ms; ending without waiting longer", kWorkerWaitMs);
    // The workers' last statuses and the run summaries are queued for the
    // log: they reach it before the loop ends.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::quit();
}

/*
 * Shows the state of Caps, Num and Scroll Lock in three permanent panes of a status bar. Refresh
 * reads the locks afresh and rewrites the panes; it runs at construction and whenever the
 * application-wide event filter sees a lock key released or the application change state.
 */
#include "WvCommonCtrl/WvLockIndicators.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

#include "WvLockIndicatorsX11.h"

namespace {

struct LockPane {
    const char* id;
    const char* text;
};
// The order must match kNames in ReadX11Locks, as both are indexed by the same lock number.
constexpr LockPane kPanes[WvLockIndicators::kLockCount] = {
    {"ID_INDICATOR_CAPS", "CAP"},
    {"ID_INDICATOR_NUM", "NUM"},
    {"ID_INDICATOR_SCRL", "SCRL"},
};

}  // namespace

WvLockIndicators::WvLockIndicators(QStatusBar* bar) : QObject(bar)
{
    for (int i = 0; i < kLockCount; ++i) {
        m_panes[i] = new QLabel(bar);
        m_panes[i]->setObjectName(kPanes[i].id);
        m_panes[i]->setAlignment(Qt::AlignCenter);
        // Reserves room for the caption, so the pane keeps its width while its text is empty.
        m_panes[i]->setMinimumWidth(m_panes[i]->fontMetrics().horizontalAdvance(QString(kPanes[i].text) + "  "));
        m_panes[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addPermanentWidget(m_panes[i]);
    }
    // Installed once the labels exist, since Refresh writes to them.
    qApp->installEventFilter(this);
    Refresh();
}

void WvLockIndicators::Refresh()
{
    const auto locks = ReadLocks();
    for (int i = 0; i < kLockCount; ++i)
        m_panes[i]->setText(locks && (*locks)[i] ? kPanes[i].text : "");
}

std::optional<std::array<bool, WvLockIndicators::kLockCount>> WvLockIndicators::ReadLocks()
{
    // Null when Qt runs on another platform than X11; Refresh then blanks the panes.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->display() == nullptr)
        return std::nullopt;
    return wvlocks::ReadX11Locks(x11->display());
}

bool WvLockIndicators::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ApplicationStateChange) {
        // Catches locks toggled while another program had the keyboard.
        Refresh();
    } else if (event->type() == QEvent::KeyRelease && watched->isWidgetType()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock)
            Refresh();
    }
    return QObject::eventFilter(watched, event);
}

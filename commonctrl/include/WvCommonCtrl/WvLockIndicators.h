// The Caps, Num and Scroll Lock panes at the right of a status bar ("CAP",
// "NUM", "SCRL", shown while the lock is on, an empty pane of the same
// width while it is off). Qt reads no lock state: on X11 the keyboard's
// named indicators are asked at start, after a lock key and when the
// program becomes active; elsewhere the panes stay empty.
#pragma once

#include <QObject>

#include <array>
#include <optional>

class QLabel;
class QStatusBar;

class WvLockIndicators : public QObject {
public:
    enum Lock { kCaps, kNum, kScroll, kLockCount };

    // Adds the three panes to bar as permanent widgets, named
    // "ID_INDICATOR_CAPS", "ID_INDICATOR_NUM" and "ID_INDICATOR_SCRL".
    explicit WvLockIndicators(QStatusBar* bar);

    // The panes from the current lock state.
    void Refresh();
    // The lock state; none where the platform does not tell it.
    static std::optional<std::array<bool, kLockCount>> ReadLocks();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_panes[kLockCount];
};

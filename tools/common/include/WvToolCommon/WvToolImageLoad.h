// One image at a time drawn by the image-loading worker for a tool's view,
// with its progress window; the window stays disabled while it runs.
#pragma once

#include "WvCommonCtrl/WvJobRunner.h"

#include "platform/afx.h"

#include <functional>

class QWidget;
class WvDCMain;
class WvDCThumbnail;
class WvObjectTreeItem;

class WvToolImageLoad {
public:
    // The picture the worker drew (null when none was) and its overview
    // (null when none was made), both the receiver's.
    using Loaded = std::function<void(WvDCMain* image, WvDCThumbnail* thumbnail)>;

    // view is what the progress window stands over. At the end loaded
    // takes the bitmaps, then ended runs; an error gives the window back
    // at once, and with showErrors its text goes into the progress window.
    WvToolImageLoad(QWidget* view, Loaded loaded, std::function<void()> ended, bool showErrors);

    // Starts drawing item, title in the progress window; 0 after the
    // worker's message when it cannot start, 1 otherwise.
    BOOL Start(WvObjectTreeItem* item, const CString& title);
    bool IsLoading() const { return m_runner.IsRunning(); }

private:
    QWidget* m_pView;
    // Last: the worker ends before the item it reads can go.
    WvJobRunner m_runner;
};

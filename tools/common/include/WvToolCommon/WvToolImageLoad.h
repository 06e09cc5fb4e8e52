// One image at a time drawn by the image-loading worker for a tool's view,
// with its progress window; the window stays disabled while it runs. The
// view hands the worker's notices to OnWorkStat.
#pragma once

#include "WvProc/WvWorkStat.h"

#include "platform/afx.h"

#include <functional>
#include <memory>

class QWidget;
class WvDCMain;
class WvDCThumbnail;
class WvObjectTreeItem;
class WvProcLoadingImage;
class WvUIProgress;

class WvToolImageLoad {
public:
    // The picture the worker drew (null when none was) and its overview
    // (null when none was made), both the receiver's.
    using Loaded = std::function<void(WvDCMain* image, WvDCThumbnail* thumbnail)>;

    // owner hears the worker; view is what the progress window stands over.
    WvToolImageLoad(WvWorkStatOwner* owner, QWidget* view);
    // The worker ends before the item it reads can go.
    ~WvToolImageLoad();

    // Starts drawing item, title in the progress window; 0 after the
    // worker's message when it cannot start, 1 otherwise.
    BOOL Start(WvObjectTreeItem* item, const CString& title);
    bool IsLoading() const { return m_pJob != nullptr; }

    // A notice of the worker: progress is shown; an error or the exit gives
    // the window back. At the exit loaded takes the bitmaps and ended runs
    // once the worker is gone (after the notice returned). True for an
    // error notice.
    bool OnWorkStat(WPARAM wParam, const Loaded& loaded, std::function<void()> ended);
    // The worker's reason into the progress window.
    void ShowError();

private:
    WvWorkStatOwner* m_pOwner;
    QWidget* m_pView;
    std::unique_ptr<WvProcLoadingImage> m_pJob;
    std::unique_ptr<WvUIProgress> m_pProgress;
};

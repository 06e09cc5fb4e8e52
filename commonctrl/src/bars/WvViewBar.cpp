/*
 * Creates a docking bar and puts a view widget inside it: the base bar is created first, with or
 * without a default size.
 */
#include "WvCommonCtrl/WvViewBar.h"

WvViewBar::WvViewBar(QWidget* parent) : WvControlBarCF(parent) {}

WvViewBar::~WvViewBar() = default;

BOOL WvViewBar::Create(CSize defaultSize, QMainWindow* parent, QWidget* view, const CString& title,
                       int frameFlag, UINT id)
{
    if (!WvControlBar::Create(title, parent, defaultSize, frameFlag, id))
        return FALSE;
    // Reached only when the base bar exists; after FALSE the view was never given to it.
    setWidget(view);
    return TRUE;
}

BOOL WvViewBar::Create(QMainWindow* parent, QWidget* view, const CString& title, int frameFlag, UINT id)
{
    if (!WvControlBar::Create(title, parent, frameFlag, id))
        return FALSE;
    setWidget(view);
    return TRUE;
}

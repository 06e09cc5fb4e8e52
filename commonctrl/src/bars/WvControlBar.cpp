/*
 * Provides a dock widget that remembers separate sizes for lying along the top or bottom, standing
 * at a side, and floating. The placement is not stored but asked from the main window through
 * GetDockBarID, and it selects the size and minimum in use. ApplyPlacement pushes the remembered
 * size to the widget after a move, and resizeEvent records the sizes that come back. LoadState and
 * SaveState keep all three in the registry under the bar's id, so Create must run first.
 */
#include "WvCommonCtrl/WvControlBar.h"

#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvRegistry.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QResizeEvent>

#include <algorithm>

namespace {

// Raises each side on its own: (5,200) with a minimum of (10,10) becomes (10,200).
CSize AtLeast(CSize size, CSize minimum)
{
    return CSize(std::max(size.cx, minimum.cx), std::max(size.cy, minimum.cy));
}

// The profile of the running program: its own key in the registry store.
CString ProfileKey(const CString& section)
{
    CString key;
    key.Format("Software\\TALV\\%s\\%s", QCoreApplication::applicationName().toUtf8().constData(),
               section.GetString());
    return key;
}

// Profile "Main" and id 7 give "Main-SCBar-7"; bars sharing both would overwrite each other's
// sizes.
CString Section(const CString& profileName, UINT id)
{
    CString section;
    section.Format("%s-SCBar-%u", profileName.GetString(), id);
    return ProfileKey(section);
}

}  // namespace

WvControlBar::WvControlBar(QWidget* parent) : QDockWidget(parent)
{
    // One signal reports a move between edges, the other a change between docked and floating.
    connect(this, &QDockWidget::dockLocationChanged, this, [this] { ApplyPlacement(); });
    connect(this, &QDockWidget::topLevelChanged, this, [this] { ApplyPlacement(); });
}

WvControlBar::~WvControlBar() = default;

BOOL WvControlBar::Create(const CString& title, QMainWindow* parent, int frameFlag, UINT id)
{
    if (m_bCreated)
        return FALSE;
    m_bCreated = true;
    m_nFrameFlag = frameFlag;
    m_nID = id;
    // QMainWindow saves and restores its layout by object name, so a name set earlier is kept.
    if (objectName().isEmpty())
        setObjectName(QString("idw_%1").arg(id));
    setWindowTitle(ToQString(title));
    if (parent != nullptr && parentWidget() != parent)
        setParent(parent);
    // The dock area can be found only with the frame as parent; a bar not yet added to it gets no
    // size here.
    ApplyPlacement();
    return TRUE;
}

BOOL WvControlBar::Create(const CString& title, QMainWindow* parent, CSize defaultSize, int frameFlag,
                          UINT id)
{
    // Set before Create, which already applies the placement.
    m_szHorz = m_szVert = m_szFloat = defaultSize;
    m_szMinHorz = m_szMinVert = m_szMinFloat = CSize(10, 10);
    return Create(title, parent, frameFlag, id);
}

// Stored sizes are not raised here; ApplyPlacement lifts them when it next uses them.
void WvControlBar::SetMinSize(CSize size)
{
    m_szMinHorz = m_szMinVert = m_szMinFloat = size;
    setMinimumSize(ToQSize(size));
}

void WvControlBar::SetSCBStyle(DWORD style)
{
    // Edge bits are dropped, since GetSCBStyle derives them from the side the bar is on.
    m_dwSCBStyle = style & ~SCBS_EDGEALL;
}

DWORD WvControlBar::GetSCBStyle() const
{
    // The edge a docked bar is sized by faces the frame's centre.
    switch (GetDockBarID()) {
    case AFX_IDW_DOCKBAR_TOP:
        return m_dwSCBStyle | SCBS_EDGEBOTTOM;
    case AFX_IDW_DOCKBAR_LEFT:
        return m_dwSCBStyle | SCBS_EDGERIGHT;
    case AFX_IDW_DOCKBAR_RIGHT:
        return m_dwSCBStyle | SCBS_EDGELEFT;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return m_dwSCBStyle | SCBS_EDGETOP;
    default:
        return m_dwSCBStyle;
    }
}

// Returns 0 for a bar that is neither floating nor in a dock area of a main window.
UINT WvControlBar::GetDockBarID() const
{
    // Tested first, so a floating bar counts as floating whatever area the frame reports.
    if (isFloating())
        return AFX_IDW_DOCKBAR_FLOAT;
    auto* frame = qobject_cast<QMainWindow*>(parentWidget());
    if (frame == nullptr)
        return 0;
    switch (frame->dockWidgetArea(const_cast<WvControlBar*>(this))) {
    case Qt::TopDockWidgetArea:
        return AFX_IDW_DOCKBAR_TOP;
    case Qt::LeftDockWidgetArea:
        return AFX_IDW_DOCKBAR_LEFT;
    case Qt::RightDockWidgetArea:
        return AFX_IDW_DOCKBAR_RIGHT;
    case Qt::BottomDockWidgetArea:
        return AFX_IDW_DOCKBAR_BOTTOM;
    default:
        return 0;
    }
}

BOOL WvControlBar::IsFloating() const
{
    return GetDockBarID() == AFX_IDW_DOCKBAR_FLOAT;
}

BOOL WvControlBar::IsHorzDocked() const
{
    const UINT id = GetDockBarID();
    return id == AFX_IDW_DOCKBAR_TOP || id == AFX_IDW_DOCKBAR_BOTTOM;
}

BOOL WvControlBar::IsVertDocked() const
{
    const UINT id = GetDockBarID();
    return id == AFX_IDW_DOCKBAR_LEFT || id == AFX_IDW_DOCKBAR_RIGHT;
}

// Returns a reference so that resizeEvent can write through it. A bar without a placement falls
// through to the upright size, so callers that write check GetDockBarID first.
CSize& WvControlBar::SizeOfPlacement()
{
    return IsFloating() ? m_szFloat : IsHorzDocked() ? m_szHorz : m_szVert;
}

const CSize& WvControlBar::MinOfPlacement() const
{
    return IsFloating() ? m_szMinFloat : IsHorzDocked() ? m_szMinHorz : m_szMinVert;
}

void WvControlBar::ApplyPlacement()
{
    // Keeps resizeEvent from recording sizes raised by the calls below; the new minimum alone may
    // resize the widget while it still has its old shape, which would overwrite the remembered
    // size.
    m_bPlacing = true;
    setMinimumSize(ToQSize(MinOfPlacement()));
    const CSize size = AtLeast(SizeOfPlacement(), MinOfPlacement());
    auto* frame = qobject_cast<QMainWindow*>(parentWidget());
    if (IsFloating()) {
        resize(ToQSize(size));
    } else if (frame != nullptr && GetDockBarID() != 0) {
        // Only the width across the edge is the bar's; the length along it
        // is shared with the edge's other bars.
        if (IsHorzDocked())
            frame->resizeDocks({this}, {size.cy}, Qt::Vertical);
        else
            frame->resizeDocks({this}, {size.cx}, Qt::Horizontal);
    }
    m_bPlacing = false;
    // Comes after the sizing, so subclasses rebuild their title for the placement now in force.
    OnPlacementChanged();
}

void WvControlBar::resizeEvent(QResizeEvent* event)
{
    QDockWidget::resizeEvent(event);
    // Hidden or unplaced bars get sizes that say nothing about a placement, so those are not
    // recorded.
    if (!m_bPlacing && isVisible() && GetDockBarID() != 0)
        SizeOfPlacement() = AtLeast(CSize(event->size().width(), event->size().height()), MinOfPlacement());
}

void WvControlBar::LoadState(const CString& profileName)
{
    WvRegistry reg(HKEY_CURRENT_USER);
    if (!reg.Open(HKEY_CURRENT_USER, Section(profileName, m_nID)))
        return;
    // Pairs each entry with the member it fills and its lower limit; the names must match those in
    // SaveState.
    const struct {
        const char* key;
        LONG* value;
        LONG minimum;
    } keys[] = {
        {"sizeHorzCX", &m_szHorz.cx, m_szMinHorz.cx},   {"sizeHorzCY", &m_szHorz.cy, m_szMinHorz.cy},
        {"sizeVertCX", &m_szVert.cx, m_szMinVert.cx},   {"sizeVertCY", &m_szVert.cy, m_szMinVert.cy},
        {"sizeFloatCX", &m_szFloat.cx, m_szMinFloat.cx}, {"sizeFloatCY", &m_szFloat.cy, m_szMinFloat.cy},
    };
    for (const auto& k : keys) {
        int value = static_cast<int>(*k.value);
        // The current size goes in as the starting value, and the result is held to the minimum: a
        // stored 4 with a minimum of 10 becomes 10.
        reg.Read(k.key, value);
        *k.value = std::max<LONG>(value, k.minimum);
    }
    ApplyPlacement();
}

void WvControlBar::SaveState(const CString& profileName)
{
    WvRegistry reg(HKEY_CURRENT_USER);
    if (!reg.CreateKey(HKEY_CURRENT_USER, Section(profileName, m_nID)))
        return;
    const struct {
        const char* key;
        LONG value;
    } keys[] = {
        {"sizeHorzCX", m_szHorz.cx},   {"sizeHorzCY", m_szHorz.cy},   {"sizeVertCX", m_szVert.cx},
        {"sizeVertCY", m_szVert.cy},   {"sizeFloatCX", m_szFloat.cx}, {"sizeFloatCY", m_szFloat.cy},
    };
    for (const auto& k : keys)
        reg.Write(k.key, static_cast<int>(k.value));
}

void WvControlBar::GlobalLoadState(QMainWindow* frame, const CString& profileName)
{
    // Takes direct children alone, so bars of a nested main window are left to their own frame.
    for (WvControlBar* bar : frame->findChildren<WvControlBar*>(Qt::FindDirectChildrenOnly))
        bar->LoadState(profileName);
}

void WvControlBar::GlobalSaveState(QMainWindow* frame, const CString& profileName)
{
    for (WvControlBar* bar : frame->findChildren<WvControlBar*>(Qt::FindDirectChildrenOnly))
        bar->SaveState(profileName);
}

/*
 * Builds a status bar from a row of label panes and lets other widgets sit on top of them. The
 * labels live in m_pHost and are placed by its layout, while hosted controls are children of the
 * bar itself, tied to a pane by ID and moved over it by ReSize. Adding or removing a pane takes a
 * Snapshot, edits the copy and has Rebuild make new labels. Label pointers and pane indexes
 * therefore do not outlast such a change, but IDs do.
 */
#include "WvCommonCtrl/WvStatusBarEx.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvZoomCombo.h"
#include "WvUtil/WvQtBridge.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

constexpr int kNewPaneWidth = 50;
constexpr int kLogWidth = 120;
constexpr UINT kLogControlId = 120;
const CRect kComboRect(0, 0, 100, 300);

}  // namespace

WvStatusBarEx::WvStatusBarEx(QWidget* parent) : QStatusBar(parent), m_pHost(new QWidget(this))
{
    setSizeGripEnabled(false);
    m_pHost->setObjectName("panes");
    m_pRow = new QHBoxLayout(m_pHost);
    m_pRow->setContentsMargins(kBorderH, kBorderV, kBorderH, kBorderV);
    m_pRow->setSpacing(kSpacing);
    addWidget(m_pHost, 1);
}

// Runs before Qt deletes the bar's children, so controls that are not auto-deleted can be detached
// in time.
WvStatusBarEx::~WvStatusBarEx()
{
    for (const auto& info : m_arrControl)
        Release(*info);
}

void WvStatusBarEx::Release(const CStatusBarInfo& info)
{
    QWidget* control = info.m_pControl.data();
    // The control may already have been destroyed elsewhere, in which case nothing is left to
    // release.
    if (control == nullptr)
        return;
    if (info.m_bAutoDelete) {
        delete control;
    } else {
        // Left to its owner, out of the bar that would otherwise delete it.
        control->hide();
        control->setParent(nullptr);
    }
}

// ---- panes ----

BOOL WvStatusBarEx::SetIndicators(const UINT* ids, int count)
{
    // The first pane stretches and takes the spare width; the others keep theirs.
    std::vector<WvStatusBarPane> panes;
    for (int i = 0; i < count; ++i)
        panes.push_back({ids[i], kDefaultWidth, i == 0 ? SBPS_STRETCH : SBPS_NORMAL, CString()});
    Rebuild(panes);
    return TRUE;
}

// Takes its list apart from m_panes, which is emptied before the list is read.
void WvStatusBarEx::Rebuild(const std::vector<WvStatusBarPane>& panes)
{
    for (Pane& pane : m_panes)
        delete pane.label;
    m_panes.clear();
    for (const WvStatusBarPane& snapshot : panes) {
        QLabel* label = wvkit::PlainLabel();
        label->setParent(m_pHost);
        label->setObjectName(QString("pane_%1").arg(snapshot.m_nID));
        label->installEventFilter(this);
        m_pRow->addWidget(label);
        // Style and width are placeholders until SetPaneInfo, which needs the pane in place to
        // find its label.
        m_panes.push_back({snapshot.m_nID, SBPS_NORMAL, 0, label});
        const int index = static_cast<int>(m_panes.size()) - 1;
        SetPaneInfo(index, snapshot.m_nID, snapshot.m_nStyle, snapshot.m_cxText);
        SetPaneText(index, snapshot.m_strText, FALSE);
    }
}

int WvStatusBarEx::CommandToIndex(UINT id) const
{
    const auto it = std::find_if(m_panes.begin(), m_panes.end(), [id](const Pane& p) { return p.id == id; });
    return it == m_panes.end() ? -1 : static_cast<int>(it - m_panes.begin());
}

UINT WvStatusBarEx::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[index].id : 0;
}

// Mapped to the bar's coordinates, not the host's, because hosted controls are children of the
// bar.
QRect WvStatusBarEx::GetItemRect(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    const QLabel* label = m_panes[index].label;
    return QRect(label->mapTo(this, QPoint(0, 0)), label->size());
}

void WvStatusBarEx::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    // The index must be valid; unlike in GetItemID, no range test comes first.
    const Pane& pane = m_panes.at(index);
    id = pane.id;
    style = pane.style;
    width = pane.width;
}

void WvStatusBarEx::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    Pane& pane = m_panes.at(index);
    pane.id = id;
    pane.style = style;
    pane.width = width;
    pane.label->setObjectName(QString("pane_%1").arg(id));
    pane.label->setFrameShape((style & SBPS_NOBORDERS) != 0 ? QFrame::NoFrame : QFrame::Panel);
    pane.label->setFrameShadow((style & SBPS_POPOUT) != 0 ? QFrame::Raised : QFrame::Sunken);
    pane.label->setEnabled((style & SBPS_DISABLED) == 0);
    if ((style & SBPS_STRETCH) != 0) {
        pane.label->setMinimumWidth(width);
        // Lifts the limit that setFixedWidth left behind if the pane was not stretching before.
        pane.label->setMaximumWidth(QWIDGETSIZE_MAX);
        m_pRow->setStretchFactor(pane.label, 1);
    } else {
        pane.label->setFixedWidth(width);
        m_pRow->setStretchFactor(pane.label, 0);
    }
}

CString WvStatusBarEx::GetPaneText(int index) const
{
    return ToCString(m_panes.at(index).label->text());
}

BOOL WvStatusBarEx::SetPaneText(int index, const char* text, BOOL update)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    m_panes[index].label->setText(QString::fromUtf8(text != nullptr ? text : ""));
    if (update)
        m_panes[index].label->update();
    return TRUE;
}

void WvStatusBarEx::GetBorders(int& horizontal, int& vertical, int& spacing) const
{
    horizontal = kBorderH;
    vertical = kBorderV;
    spacing = kSpacing;
}

BOOL WvStatusBarEx::GetStatusPane(int index, WvStatusBarPane& pane) const
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    GetPaneInfo(index, pane.m_nID, pane.m_nStyle, pane.m_cxText);
    pane.m_strText = GetPaneText(index);
    return TRUE;
}

std::vector<WvStatusBarPane> WvStatusBarEx::Snapshot() const
{
    std::vector<WvStatusBarPane> panes;
    WvStatusBarPane pane;
    // Ends at the first index GetStatusPane refuses, which is the pane count.
    for (int i = 0; GetStatusPane(i, pane); ++i)
        panes.push_back(pane);
    return panes;
}

// With 3 panes, index 5 becomes 2, index 3 appends and -1 becomes 0; with no panes, index 4
// becomes -1 and then 0. An ID already in the bar is refused, so CommandToIndex stays unambiguous.
BOOL WvStatusBarEx::AddIndicator(int index, UINT id)
{
    std::vector<WvStatusBarPane> panes = Snapshot();
    const int count = static_cast<int>(panes.size());
    // Past the end goes in front of the last pane; with no panes, first.
    index = std::clamp(index > count ? count - 1 : index, 0, count);
    if (CommandToIndex(id) >= 0)
        return FALSE;
    panes.insert(panes.begin() + index, WvStatusBarPane{id, kNewPaneWidth, SBPS_NORMAL, CString()});
    // Holds back painting while the labels are replaced; Repaint then puts the controls over the
    // new ones.
    setUpdatesEnabled(false);
    Rebuild(panes);
    setUpdatesEnabled(true);
    Repaint();
    return TRUE;
}

void WvStatusBarEx::RemoveIndicator(UINT id)
{
    std::vector<WvStatusBarPane> panes = Snapshot();
    std::erase_if(panes, [id](const WvStatusBarPane& p) { return p.m_nID == id; });
    Rebuild(panes);
}

void WvStatusBarEx::SetPaneWidth(int index, int width)
{
    UINT id = 0, style = 0;
    int old = 0;
    GetPaneInfo(index, id, style, old);
    SetPaneInfo(index, id, style, width);
}

// Widens the pane when its text needs more room and never narrows it.
void WvStatusBarEx::FitPaneToText(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    const Pane& pane = m_panes[index];
    const int need = pane.label->sizeHint().width();
    if (need > pane.width)
        SetPaneWidth(index, need);
}

// ---- hosted controls ----

CStatusBarInfo* WvStatusBarEx::GetPanControl(int id)
{
    for (const auto& info : m_arrControl)
        if (info->m_nPaneID == id)
            return info.get();
    return nullptr;
}

// Accepts one control per pane, and the pane must exist. On FALSE nothing is recorded, so the
// control remains the caller's to dispose of.
BOOL WvStatusBarEx::AddControl(QWidget* control, int id, BOOL autoDelete)
{
    if (control == nullptr || GetPanControl(id) != nullptr || CommandToIndex(static_cast<UINT>(id)) < 0)
        return FALSE;
    auto info = std::make_unique<CStatusBarInfo>();
    info->m_pControl = control;
    info->m_nPaneID = id;
    info->m_bAutoDelete = autoDelete;
    m_arrControl.push_back(std::move(info));
    if (control->parentWidget() != this)
        control->setParent(this);
    // Siblings overlap here, and the control has to lie above the host with its labels.
    control->raise();
    Repaint();
    return TRUE;
}

void WvStatusBarEx::RemoveControl(int id)
{
    const auto it = std::find_if(m_arrControl.begin(), m_arrControl.end(),
                                 [id](const auto& info) { return info->m_nPaneID == id; });
    if (it == m_arrControl.end())
        return;
    // Released first, as erasing the entry destroys the info that Release reads.
    Release(**it);
    m_arrControl.erase(it);
}

void WvStatusBarEx::RemovePane(int id)
{
    setUpdatesEnabled(false);
    // The control goes before its pane: ReSize looks up a pane for each hosted control and uses
    // the index as it comes.
    RemoveControl(id);
    RemoveIndicator(static_cast<UINT>(id));
    setUpdatesEnabled(true);
    Repaint();
}

void WvStatusBarEx::Repaint()
{
    ReSize();
    update();
}

// Places each hosted control over its pane. Both layouts are activated first, the bar's and then
// the row's, because the row divides up the width the bar's layout gives the host.
void WvStatusBarEx::ReSize()
{
    // Pane rectangles are the row's once its layout has placed the panes.
    const QScopedValueRollback fitting(m_bFitting, true);
    if (layout() != nullptr)
        layout()->activate();
    m_pRow->activate();
    int h = 0, v = 0, s = 0;
    GetBorders(h, v, s);
    for (const auto& info : m_arrControl) {
        if (info->m_pControl.isNull())
            continue;
        const int index = CommandToIndex(static_cast<UINT>(info->m_nPaneID));
        QRect r = GetItemRect(index);
        // Bit 0 of a pane's style keeps the control on the whole pane.
        if ((m_panes[index].style & 1) == 0)
            r.adjust(h + s, -2, -(h + s), -2);
        // With h + s = 5, a pane 100 wide gives a control 90 wide. The -2 for both top and bottom
        // moves it up by two pixels and keeps its height.
        info->m_pControl->setGeometry(r);
        info->m_pControl->update();
    }
}

bool WvStatusBarEx::eventFilter(QObject* watched, QEvent* event)
{
    // A pane that moved or changed size takes its control along.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !m_bFitting)
        ReSize();
    return QStatusBar::eventFilter(watched, event);
}

void WvStatusBarEx::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    // Follows the base class, so the controls are fitted to the new size.
    ReSize();
}

// Adds a pane and lays a zoom combo box over it, which the bar then owns. The rectangle supplies
// the pane's width and the height of the drop-down list: 300 pixels with rows of 20 show 15
// entries. The inner limit of 1 keeps the -1 that an empty list reports from becoming the divisor.
WvZoomCombo* WvStatusBarEx::AddComboBoxPane(QWidget* owner, int index, UINT id, CRect rect)
{
    if (rect.IsRectNull())
        rect = kComboRect;
    AddIndicator(index, id);
    // Looked up by ID because AddIndicator may have clamped the index.
    const int i = CommandToIndex(id);
    auto* combo = wvkit::Named(new WvZoomCombo(owner, this), id);
    // The pane and the bar leave the combo at least its own minimum, so
    // "1000%, 1:50m" reads whole whatever the font.
    int h = 0, v = 0, s = 0;
    GetBorders(h, v, s);
    const QSize least = combo->minimumSizeHint();
    // ReSize takes h + s off either side, so that much is added back: a combo needing 110 with h +
    // s = 5 makes the pane 120 wide, even if the rectangle asks for 100.
    SetPaneInfo(i, id, m_panes[i].style | SBPS_NOBORDERS, std::max(rect.Width(), least.width() + 2 * (h + s)));
    m_panes[i].label->setMinimumHeight(least.height());
    // The list drops the rectangle's height.
    combo->setMaxVisibleItems(std::max(1, rect.Height() / std::max(1, combo->view()->sizeHintForRow(0))));
    combo->move(rect.left, rect.top);
    combo->show();
    // Comes after the pane has its width, since AddControl fits the combo to it at once.
    AddControl(combo, static_cast<int>(id), TRUE);
    return combo;
}

// Adds a borderless pane covered by a log control that the bar deletes. A width of 0 selects
// kLogWidth.
WvStatusBarLogPane* WvStatusBarEx::AddLogPane(int index, UINT id, CString text, int width)
{
    AddIndicator(index, id);
    const int i = CommandToIndex(id);
    if (width == 0)
        width = kLogWidth;
    SetPaneInfo(i, id, m_panes[i].style | SBPS_NOBORDERS, width);
    auto* pane = new WvStatusBarLogPane;
    // kLogControlId is the control's own ID; the pane is still found by id.
    pane->Create(text, WS_CHILD | WS_VISIBLE, this, kLogControlId);
    pane->SetLogoFont("Arial", 18, 700, TRUE, FALSE);
    AddControl(pane, static_cast<int>(id), TRUE);
    return pane;
}

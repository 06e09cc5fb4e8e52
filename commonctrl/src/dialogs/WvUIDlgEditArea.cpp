/*
 * Shows an image area by its two corners, in degrees on the left and in pixels on the right, and
 * in the editable forms converts either side into the other through WvAreaCorners. The form picks
 * a row of kForms, which gives the control names and decides whether editing is possible. Text is
 * turned into numbers in GetData and judged in Validate; Check joins the two for the arrow buttons
 * and OK. The area changes only in OnAccepted.
 */
#include "WvCommonCtrl/WvUIDlgEditArea.h"

#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

namespace {

// The form's value is the index of its row, so a new form needs a row at the same position.
struct FormRow {
    const char* dialogId;
    const char* fieldIds[8];  // degrees, then pixels, as in WvEditAreaData
    const char* toPixelId;    // null: the fields are shown only
    const char* toDegreeId;
};
// In the order of WvUIDlgEditArea::Form.
constexpr FormRow kForms[] = {
    {"IDD_EDIT_AREA",
     {"idc_1006", "idc_1007", "idc_1009", "idc_1010", "idc_1018", "idc_1023", "idc_1026", "idc_1027"},
     "idc_1021", "idc_1022"},
    {"IDD_DETAIL_AREA",
     {"idc_1006", "idc_1009", "idc_1012", "idc_1021", "idc_1041", "idc_1051", "idc_1061", "idc_1063"},
     "idc_1046", "idc_1048"},
    {"IDD_EDIT_AREA",
     {"idc_1006", "idc_1007", "idc_1009", "idc_1010", "idc_1018", "idc_1023", "idc_1026", "idc_1027"}, nullptr,
     nullptr},
};

// One corner group: two edits with their labels and unit.
QGroupBox* CornerGroup(const char* title, const char* labelX, const char* labelY, const char* unit, QLineEdit* x,
                       QLineEdit* y)
{
    // The edits come in without a parent; the group takes them over when its layout does.
    auto* group = new QGroupBox(title);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(labelX), 0, 0);
    grid->addWidget(x, 0, 1);
    grid->addWidget(new QLabel(unit), 0, 2);
    grid->addWidget(new QLabel(labelY), 1, 0);
    grid->addWidget(y, 1, 1);
    grid->addWidget(new QLabel(unit), 1, 2);
    return group;
}

// Both corners of one unit, one above the other.
QVBoxLayout* Corners(const char* labelX, const char* labelY, const char* unit, QLineEdit* const edits[4])
{
    // The four edits are read as left-top x and y, then right-bottom x and y, the order in which
    // fieldIds lists them.
    auto* column = new QVBoxLayout;
    column->addWidget(CornerGroup(" Left-Top ", labelX, labelY, unit, edits[0], edits[1]));
    column->addWidget(CornerGroup(" Right-Bottom ", labelX, labelY, unit, edits[2], edits[3]));
    return column;
}

}  // namespace

WvUIDlgEditArea::WvUIDlgEditArea(Form form, const WvAreaCorners& corners, const CRect& area, QWidget* parent)
    : WvDataDialog<WvEditAreaData>(parent), m_corners(corners), m_area(area)
{
    const FormRow& row = kForms[form];
    // A row without a button id makes the whole form read-only: no validators, no arrows, and
    // nothing stored at OK.
    const bool editable = row.toPixelId != nullptr;
    setObjectName(row.dialogId);
    setWindowTitle("Detail Area Info");
    for (int i = 0; i < 8; ++i) {
        m_fields[i] = wvkit::Named(new QLineEdit, row.fieldIds[i]);
        m_fields[i]->setReadOnly(!editable);
        if (!editable)
            continue;
        // Fields 0 to 3 are degrees and 4 to 7 pixels. The validators only steer typing and let
        // unfinished text such as an empty field stand, so GetData still checks what it reads.
        if (i < 4)
            m_fields[i]->setValidator(new QDoubleValidator(m_fields[i]));
        else
            m_fields[i]->setValidator(new QIntValidator(0, INT_MAX, m_fields[i]));
    }
    auto* body = new QHBoxLayout;
    body->addLayout(Corners("Longtitude :", "Latitude :", "degree", m_fields.data()));
    if (editable) {
        auto* toPixel = wvkit::Named(new QPushButton(QString::fromUtf8("→")), row.toPixelId);
        auto* toDegree = wvkit::Named(new QPushButton(QString::fromUtf8("←")), row.toDegreeId);
        connect(toPixel, &QPushButton::clicked, this, [this] { OnDegreeToPixel(); });
        connect(toDegree, &QPushButton::clicked, this, [this] { OnPixelToDegree(); });
        auto* arrows = new QVBoxLayout;
        arrows->addStretch(1);
        arrows->addWidget(toPixel);
        arrows->addWidget(toDegree);
        arrows->addStretch(1);
        body->addLayout(arrows);
    }
    // Skips the four degree fields to pass the pixel half of the same array.
    body->addLayout(Corners("x :", "y :", "pixel", m_fields.data() + 4));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    // A read-only form just closes. Otherwise Check runs before Commit because it also puts the
    // focus on the field that cannot be read.
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this, editable] {
        if (!editable)
            return true;
        WvEditAreaData data;
        return Check(data) && Commit();
    });

    WvEditAreaData data;
    data.left = area.left;
    data.top = area.top;
    data.right = area.right;
    data.bottom = area.bottom;
    // Bit 0 stands for the left-top corner and bit 1 for the right-bottom one, so 3 means that
    // both converted.
    const int converted = FillDegrees(data);
    SetData(data);
    // Shown only: a corner without an earth position shows no degrees.
    for (int k = 0; k < 2 && !editable; ++k)
        if (!(converted & (1 << k))) {
            // Corner k owns degree fields 2k and 2k + 1: when converted is 1, the pass with k = 1
            // clears fields 2 and 3.
            m_fields[2 * k]->clear();
            m_fields[2 * k + 1]->clear();
        }
}

void WvUIDlgEditArea::SetData(const WvEditAreaData& data)
{
    const float degrees[4] = {data.lon1, data.lat1, data.lon2, data.lat2};
    const int pixels[4] = {data.left, data.top, data.right, data.bottom};
    for (int i = 0; i < 4; ++i) {
        m_fields[i]->setText(QString::number(static_cast<double>(degrees[i]), 'f', 6));
        m_fields[4 + i]->setText(QString::number(pixels[i]));
    }
}

WvEditAreaData WvUIDlgEditArea::GetData() const
{
    // Remembers one field that could not be read, the first one met. Each pass reads a degree and
    // then its pixel partner, so with fields 1 and 4 both bad the first pass records 4 and field 1
    // is left for the next try.
    WvEditAreaData data;
    float* degrees[4] = {&data.lon1, &data.lat1, &data.lon2, &data.lat2};
    int* pixels[4] = {&data.left, &data.top, &data.right, &data.bottom};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        *degrees[i] = m_fields[i]->text().trimmed().toFloat(&ok);
        if ((!ok || !std::isfinite(*degrees[i])) && data.unread < 0)
            data.unread = i;
        *pixels[i] = m_fields[4 + i]->text().trimmed().toInt(&ok);
        if (!ok && data.unread < 0)
            data.unread = 4 + i;
    }
    return data;
}

QString WvUIDlgEditArea::Validate(const WvEditAreaData& data) const
{
    // Comes before the comparisons, since unreadable text is stored as 0 and would give a
    // misleading message about the area.
    if (data.unread >= 0)
        return data.unread < 4 ? "Please enter a number." : "Please enter an integer.";
    // Equal edges are refused too: left 10 with right 10 is an area without width.
    if (data.left >= data.right)
        return "Please check area[left/right]";
    if (data.top >= data.bottom)
        return "Please check area[top/bottom]";
    return {};
}

QString WvUIDlgEditArea::GetField(int i) const { return i >= 0 && i < 8 ? m_fields[i]->text() : QString(); }

bool WvUIDlgEditArea::Check(WvEditAreaData& data)
{
    // The caller's data is filled even when the check fails, but is meant for use only after true.
    data = GetData();
    const QString message = Validate(data);
    if (message.isEmpty())
        return true;
    ShowMessage(message);
    if (data.unread >= 0)
        m_fields[data.unread]->setFocus();
    return false;
}

// A corner that does not convert keeps the values it had.
void WvUIDlgEditArea::OnDegreeToPixel()
{
    WvEditAreaData data;
    // All eight fields must be readable and the pixel edges in order, even those about to be
    // replaced.
    if (!Check(data))
        return;
    m_corners.ToPixel(data.lon1, data.lat1, data.left, data.top);
    m_corners.ToPixel(data.lon2, data.lat2, data.right, data.bottom);
    SetData(data);
}

void WvUIDlgEditArea::OnPixelToDegree()
{
    WvEditAreaData data;
    if (!Check(data))
        return;
    FillDegrees(data);
    SetData(data);
}

int WvUIDlgEditArea::FillDegrees(WvEditAreaData& data) const
{
    // The bitwise "or" evaluates both sides, so the second corner is converted even when the first
    // fails; a logical one would skip it after a success.
    return (m_corners.ToDegree(data.left, data.top, data.lon1, data.lat1) ? 1 : 0) |
           (m_corners.ToDegree(data.right, data.bottom, data.lon2, data.lat2) ? 2 : 0);
}

bool WvUIDlgEditArea::OnAccepted(const WvEditAreaData& data)
{
    m_area = CRect(data.left, data.top, data.right, data.bottom);
    return true;
}

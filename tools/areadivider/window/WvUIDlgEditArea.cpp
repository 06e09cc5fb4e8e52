/*
 * Edits one area through text fields that hold its two corners twice, in degrees and in pixels.
 * EditAreaData carries them all at once: GetData reads the fields, Validate judges the values, a
 * conversion through the meta object replaces one half, and SetData writes everything back. The
 * fields are the working state between these steps, so they must be filled before FillDegrees can
 * use them. The area itself stays unchanged until OnAccepted.
 */
#include "WvUIDlgEditArea.h"

#include "WvToolCommon/WvToolCornerFields.h"

#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvParm/WvDataParmDP.h"

#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>

namespace {

QLineEdit* Edit(const char* id, QValidator* validator)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(id);
    edit->setValidator(validator);
    return edit;
}

}  // namespace

WvUIDlgEditArea::WvUIDlgEditArea(WvObjectHDFMeta* meta, WvArea* area, int unitMode, QWidget* parent)
    : WvDataDialog<EditAreaData>(parent), m_pMeta(meta), m_pArea(area), m_nUnitMode(unitMode)
{
    setObjectName("IDD_EDIT_AREA");
    setWindowTitle("Detail Area Info");
    const char* degreeIds[4] = {"idc_1006", "idc_1007", "idc_1009", "idc_1010"};
    const char* pixelIds[4] = {"idc_1018", "idc_1023", "idc_1026", "idc_1027"};
    for (int i = 0; i < 4; ++i) {
        // The dialog is the validators' parent and deletes them, as a line edit does not take
        // ownership of its validator.
        m_pDegree[i] = Edit(degreeIds[i], new QDoubleValidator(this));
        m_pPixel[i] = Edit(pixelIds[i], new QIntValidator(0, INT_MAX, this));
    }
    auto* toPixel = wvkit::Named(new QPushButton(QString::fromUtf8("→")), "idc_1021");
    auto* toDegree = wvkit::Named(new QPushButton(QString::fromUtf8("←")), "idc_1022");
    auto* arrows = new QVBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(toPixel);
    arrows->addWidget(toDegree);
    arrows->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(WvToolCornerFields(m_pDegree, m_pPixel, arrows));
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });
    connect(toPixel, &QPushButton::clicked, this, &WvUIDlgEditArea::OnDegreeToPixel);
    connect(toDegree, &QPushButton::clicked, this, &WvUIDlgEditArea::OnPixelToDegree);

    EditAreaData data;
    if (m_pArea)
        m_pArea->GetArea(data.left, data.top, data.right, data.bottom);
    // The pixels must be in the fields first, because FillDegrees reads them from there. Without
    // an area they start at 0.
    SetData(data);
    FillDegrees();
}

void WvUIDlgEditArea::SetData(const EditAreaData& data)
{
    // Both arrays follow the order of the ids in the constructor and of the arrays in GetData; a
    // change in one place alone would swap coordinates.
    const float degrees[4] = {data.lon1, data.lat1, data.lon2, data.lat2};
    const int pixels[4] = {data.left, data.top, data.right, data.bottom};
    for (int i = 0; i < 4; ++i) {
        m_pDegree[i]->setText(QString::number(degrees[i], 'f', 6));
        m_pPixel[i]->setText(QString::number(pixels[i]));
    }
}

EditAreaData WvUIDlgEditArea::GetData() const
{
    EditAreaData data;
    float* degrees[4] = {&data.lon1, &data.lat1, &data.lon2, &data.lat2};
    int* pixels[4] = {&data.left, &data.top, &data.right, &data.bottom};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        *degrees[i] = m_pDegree[i]->text().toFloat(&ok);
        // One unreadable field marks the whole set as unread. Its value is then 0, so Validate
        // must look at this flag before it compares corners. An empty field, which the validators
        // let stand as unfinished input, is caught here.
        data.read = data.read && ok;
        *pixels[i] = m_pPixel[i]->text().toInt(&ok);
        data.read = data.read && ok;
    }
    return data;
}

QString WvUIDlgEditArea::Validate(const EditAreaData& data) const
{
    if (!data.read)
        return "Please enter a number.";
    // The edges must differ: 10 and 10 is refused, 10 and 11 is accepted.
    if (data.left >= data.right)
        return "Please check area[left/right]";
    if (data.top >= data.bottom)
        return "Please check area[top/bottom]";
    return {};
}

bool WvUIDlgEditArea::Check(EditAreaData& data)
{
    data = GetData();
    const QString message = Validate(data);
    if (message.isEmpty())
        return true;
    ShowMessage(message);
    return false;
}

// Without geolocation the conversions fail and the fields keep their values.
void WvUIDlgEditArea::OnDegreeToPixel()
{
    EditAreaData data;
    if (!Check(data) || m_pMeta == nullptr)
        return;
    // The last argument sets the direction, whatever the name says: 0 gives pixels from degrees, 1
    // in FillDegrees gives degrees from pixels.
    m_pMeta->ConvertPixel2Degree(data.lon1, data.lat1, data.left, data.top, 0);
    m_pMeta->ConvertPixel2Degree(data.lon2, data.lat2, data.right, data.bottom, 0);
    SetData(data);
}

void WvUIDlgEditArea::OnPixelToDegree()
{
    EditAreaData data;
    if (Check(data))
        FillDegrees();
}

void WvUIDlgEditArea::FillDegrees()
{
    // The read flag is not looked at here: the constructor has just filled the fields, and
    // OnPixelToDegree has checked them.
    EditAreaData data = GetData();
    if (m_pMeta == nullptr)
        return;
    m_pMeta->ConvertPixel2Degree(data.lon1, data.lat1, data.left, data.top, 1);
    m_pMeta->ConvertPixel2Degree(data.lon2, data.lat2, data.right, data.bottom, 1);
    SetData(data);
}

bool WvUIDlgEditArea::OnAccepted(const EditAreaData& data)
{
    if (m_pArea) {
        m_pArea->m_nLeft = data.left;
        m_pArea->m_nTop = data.top;
        m_pArea->m_nRight = data.right;
        m_pArea->m_nBottom = data.bottom;
    }
    return true;
}

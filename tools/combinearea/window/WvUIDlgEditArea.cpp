/*
 * Fills eight read-only line edits once, in the constructor, and never changes them afterwards.
 * The pixel corners come straight from the area; the degree corners are converted from them
 * through the grid, and stay empty where that cannot be done.
 */
#include "WvUIDlgEditArea.h"

#include "WvUICompositeAreaGrid.h"

#include "WvToolCommon/WvToolCornerFields.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvParm/WvDataParmDP.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Longitude and latitude of the left-top and right-bottom corners, then
// pixel x and y of the same corners.
const char* const kIds[8] = {"idc_1006", "idc_1007", "idc_1009", "idc_1010",
                             "idc_1018", "idc_1023", "idc_1026", "idc_1027"};

}  // namespace

WvUIDlgEditArea::WvUIDlgEditArea(const WvObjectHDFMeta* meta, const WvArea& area, QWidget* parent) : QDialog(parent)
{
    setObjectName("IDD_EDIT_AREA");
    setWindowTitle("Detail Area Info");
    for (int i = 0; i < 8; ++i) {
        m_pFields[i] = wvkit::Named(new QLineEdit, kIds[i]);
        m_pFields[i]->setReadOnly(true);
    }
    // Two corners as x, y pairs: entries 0 and 1 are the left-top, 2 and 3 the right-bottom. They
    // go to fields 4 to 7.
    const int corners[4] = {area.m_nLeft, area.m_nTop, area.m_nRight, area.m_nBottom};
    for (int i = 0; i < 4; ++i)
        m_pFields[4 + i]->setText(QString::number(corners[i]));
    // The corners are grid columns and rows, whichever file is current.
    if (meta != nullptr)
        for (int k = 0; k < 2; ++k) {
            float lon = 0.0f, lat = 0.0f;
            // A corner that has no position on the globe keeps its two degree fields empty, while
            // the other corner is still tried.
            if (!GridPixel2Degree(CPoint(corners[2 * k], corners[2 * k + 1]), lon, lat))
                continue;
            // For k = 1 the pair is read from corners[2] and corners[3] and shown in fields 2 and
            // 3.
            m_pFields[2 * k]->setText(QString::number(lon, 'f', 6));
            m_pFields[2 * k + 1]->setText(QString::number(lat, 'f', 6));
        }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(WvToolCornerFields(m_pFields, m_pFields + 4, nullptr));
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [] { return true; });
}

// An index outside 0 to 7 gives an empty string, as does a degree field that was not filled.
QString WvUIDlgEditArea::GetField(int i) const { return i >= 0 && i < 8 ? m_pFields[i]->text() : QString(); }

#include "WvUIDlgEditArea.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvParm/WvDataParmDP.h"
#include "WvUtil/WvQtBridge.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Pixel x, y of the left-top and right-bottom corners, then longitude and
// latitude of the same corners.
const char* const kIds[8] = {"idc_1018", "idc_1023", "idc_1026", "idc_1027",
                             "idc_1006", "idc_1007", "idc_1009", "idc_1010"};
const char* const kLabels[8] = {"Left X",  "Top Y",   "Right X",  "Bottom Y",
                                "Left Lon", "Top Lat", "Right Lon", "Bottom Lat"};

}  // namespace

WvUIDlgEditArea::WvUIDlgEditArea(const WvObjectHDFMeta* meta, const WvArea& area, QWidget* parent) : QDialog(parent)
{
    setObjectName("IDD_EDIT_AREA");
    setWindowTitle("Detail Area Info");
    auto* grid = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        m_pFields[i] = wvkit::Named(new QLineEdit, kIds[i]);
        m_pFields[i]->setReadOnly(true);
        grid->addWidget(new QLabel(kLabels[i]), i % 4, (i / 4) * 2);
        grid->addWidget(m_pFields[i], i % 4, (i / 4) * 2 + 1);
    }
    const int corners[4] = {area.m_nLeft, area.m_nTop, area.m_nRight, area.m_nBottom};
    for (int i = 0; i < 4; ++i)
        m_pFields[i]->setText(QString::number(corners[i]));
    if (meta != nullptr)
        for (int k = 0; k < 2; ++k) {
            float lon = 0.0f, lat = 0.0f;
            CPoint p(corners[2 * k], corners[2 * k + 1]);
            meta->ConvertPixel2Degree(lon, lat, p, 1);
            m_pFields[4 + 2 * k]->setText(ToQString(meta->ConvertPixel2DegreeS(lon)));
            m_pFields[5 + 2 * k]->setText(ToQString(meta->ConvertPixel2DegreeS(lat)));
        }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [] { return true; });
}

QString WvUIDlgEditArea::GetField(int i) const { return i >= 0 && i < 8 ? m_pFields[i]->text() : QString(); }

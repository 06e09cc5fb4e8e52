#include "WvDlgEditArea.h"

#include "WvBatchProcLog.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvHdfEos/WvProjTALV.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

QGroupBox* Corner(const char* title, const char* first, const char* second, const char* unit,
                  QLineEdit* a, QLineEdit* b)
{
    auto* box = new QGroupBox(title);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(first), 0, 0);
    grid->addWidget(a, 0, 1);
    grid->addWidget(new QLabel(unit), 0, 2);
    grid->addWidget(new QLabel(second), 1, 0);
    grid->addWidget(b, 1, 1);
    grid->addWidget(new QLabel(unit), 1, 2);
    return box;
}

}  // namespace

WvDlgEditArea::WvDlgEditArea(QWidget* parent) : QDialog(parent)
{
    setObjectName("IDD_DETAIL_AREA");
    setWindowTitle("Detail Area Info");
    const char* degreeIds[] = {"idc_1006", "idc_1009", "idc_1012", "idc_1021"};
    const char* pixelIds[] = {"idc_1041", "idc_1051", "idc_1061", "idc_1063"};
    for (int i = 0; i < 4; ++i) {
        m_degrees[i] = wvkit::Named(new QLineEdit, degreeIds[i]);
        m_pixels[i] = wvkit::Named(new QLineEdit, pixelIds[i]);
        m_pixels[i]->setValidator(new QIntValidator(0, 1 << 30, m_pixels[i]));
    }
    auto* left = new QVBoxLayout;
    left->addWidget(Corner(" Left-Top ", "Longtitude :", "Latitude :", "degree", m_degrees[0], m_degrees[1]));
    left->addWidget(Corner(" Right-Bottom ", "Longtitude :", "Latitude :", "degree", m_degrees[2], m_degrees[3]));
    auto* right = new QVBoxLayout;
    right->addWidget(Corner(" Left-Top ", "x :", "y :", "pixel", m_pixels[0], m_pixels[1]));
    right->addWidget(Corner(" Right-Bottom ", "x :", "y :", "pixel", m_pixels[2], m_pixels[3]));
    auto* arrows = new QVBoxLayout;
    auto* toPixels = wvkit::Named(new QPushButton(QString::fromUtf8("\u2192")), "idc_1046");
    auto* toDegrees = wvkit::Named(new QPushButton(QString::fromUtf8("\u2190")), "idc_1048");
    connect(toPixels, &QPushButton::clicked, this, [this] { OnToPixels(); });
    connect(toDegrees, &QPushButton::clicked, this, [this] { OnToDegrees(); });
    arrows->addStretch(1);
    arrows->addWidget(toPixels);
    arrows->addWidget(toDegrees);
    arrows->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addLayout(left);
    row->addLayout(arrows);
    row->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    auto* foot = wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [] { return false; });
    // OK checks the rectangle before it accepts.
    QPushButton* ok = foot->button(QDialogButtonBox::Ok);
    ok->disconnect();
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
}

int WvDlgEditArea::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void WvDlgEditArea::showEvent(QShowEvent* event)
{
    WvProjTALV::Default_GDij2ll(m_x1, m_y1, m_lon1, m_lat1);
    WvProjTALV::Default_GDij2ll(m_x2, m_y2, m_lon2, m_lat2);
    ShowValues();
    QDialog::showEvent(event);
}

bool WvDlgEditArea::TakeValues()
{
    float* degrees[] = {&m_lon1, &m_lat1, &m_lon2, &m_lat2};
    int* pixels[] = {&m_x1, &m_y1, &m_x2, &m_y2};
    float d[4];
    int p[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        d[i] = m_degrees[i]->text().trimmed().toFloat(&ok);
        if (!ok || !std::isfinite(d[i])) {
            LogMessage("%s", "Please enter a number.");
            m_degrees[i]->setFocus();
            return false;
        }
        p[i] = m_pixels[i]->text().trimmed().toInt(&ok);
        if (!ok) {
            LogMessage("%s", "Please enter an integer.");
            m_pixels[i]->setFocus();
            return false;
        }
    }
    for (int i = 0; i < 4; ++i) {
        *degrees[i] = d[i];
        *pixels[i] = p[i];
    }
    return true;
}

void WvDlgEditArea::ShowValues()
{
    const float degrees[] = {m_lon1, m_lat1, m_lon2, m_lat2};
    const int pixels[] = {m_x1, m_y1, m_x2, m_y2};
    for (int i = 0; i < 4; ++i) {
        m_degrees[i]->setText(QString::number(static_cast<double>(degrees[i]), 'f', 6));
        m_pixels[i]->setText(QString::number(pixels[i]));
    }
}

bool WvDlgEditArea::CheckRectangle() const
{
    if (m_x1 >= m_x2) {
        LogMessage("%s", "Please check area[left/right]");
        return false;
    }
    if (m_y1 >= m_y2) {
        LogMessage("%s", "Please check area[top/bottom]");
        return false;
    }
    return true;
}

void WvDlgEditArea::OnToPixels()
{
    if (!TakeValues() || !CheckRectangle())
        return;
    // A corner off the earth keeps its pixel values.
    auto toPixel = [](float lon, float lat, int& x, int& y) {
        double column = 0, row = 0;
        if (!WvProjTALV::LonLatToGrid(lon, lat, column, row))
            return;
        x = static_cast<int>(std::lround(column));
        y = static_cast<int>(std::lround(row));
    };
    toPixel(m_lon1, m_lat1, m_x1, m_y1);
    toPixel(m_lon2, m_lat2, m_x2, m_y2);
    ShowValues();
}

void WvDlgEditArea::OnToDegrees()
{
    if (!TakeValues() || !CheckRectangle())
        return;
    WvProjTALV::Default_GDij2ll(m_x1, m_y1, m_lon1, m_lat1);
    WvProjTALV::Default_GDij2ll(m_x2, m_y2, m_lon2, m_lat2);
    ShowValues();
}

void WvDlgEditArea::OnOK()
{
    if (!TakeValues() || !CheckRectangle())
        return;
    accept();
}

CRect ReadAreaFields(const std::array<QLineEdit*, 4>& fields)
{
    return CRect(fields[0]->text().toInt(), fields[1]->text().toInt(), fields[2]->text().toInt(),
                 fields[3]->text().toInt());
}

void ShowAreaFields(const std::array<QLineEdit*, 4>& fields, const CRect& area)
{
    const int values[] = {area.left, area.top, area.right, area.bottom};
    for (int i = 0; i < 4; ++i)
        fields[i]->setText(QString::number(values[i]));
}

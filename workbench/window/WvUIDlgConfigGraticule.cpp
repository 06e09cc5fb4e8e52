#include "WvUIDlgConfigGraticule.h"

#include "CChildView.h"

// The picker's header needs its palette window complete.
#include "WvCommonCtrl/CColorWnd.h"
#include "WvCommonCtrl/CColorPicker.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvStyleCombo.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvUtil/WvComboBoxEx.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

WvUIDlgConfigGraticule::WvUIDlgConfigGraticule(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Graticule Setting");
    setObjectName("IDD_223");
    auto* layout = new QVBoxLayout(this);
    auto* space = new QGroupBox("Graticule space :");
    auto* spaceForm = new QFormLayout(space);
    m_editLat = wvkit::Named(new QLineEdit, "idc_10016");
    m_editLon = wvkit::Named(new QLineEdit, "idc_10017");
    m_btnGrid = wvkit::Named(new CColorPicker, "idc_4013");
    m_comboThickness = wvkit::Named(new CLineThicknessCombo, "idc_4016");
    spaceForm->addRow("Latitude space :", m_editLat);
    spaceForm->addRow("Longitude space :", m_editLon);
    spaceForm->addRow("Graticule Color :", m_btnGrid);
    spaceForm->addRow("Graticule Thickness :", m_comboThickness);
    layout->addWidget(space);
    auto* label = new QGroupBox("Label");
    auto* labelForm = new QFormLayout(label);
    m_btnLabel = wvkit::Named(new CColorPicker, "idc_4014");
    m_comboFont = wvkit::Named(new WvComboBoxEx, "idc_1186");
    m_checkTransparent = wvkit::Named(new QCheckBox("Set Transparency Background"), "idc_1115");
    labelForm->addRow("Label Color:", m_btnLabel);
    labelForm->addRow("Label Font Size:", m_comboFont);
    labelForm->addRow(m_checkTransparent);
    layout->addWidget(label);
    m_checkShow = wvkit::Named(new QCheckBox("Show Graticule"), "idc_1116");
    layout->addWidget(m_checkShow);
    auto* apply = wvkit::Named(new QPushButton("Apply"), "idc_1114");
    auto* close = wvkit::Named(new QPushButton("Close"), "IDCANCEL");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    m_comboThickness->InitializeDefault();
    for (int size : kFontSizes)
        m_comboFont->InsertItemEx(m_comboFont->count(), QString::number(size).toLatin1().constData(), size);
    ShowMembers();
}

WvUIDlgConfigGraticule::~WvUIDlgConfigGraticule() = default;

int WvUIDlgConfigGraticule::SetView(CChildView* view)
{
    m_pView = view;
    WvObjectTreeItem* item = view != nullptr ? view->GetItem() : nullptr;
    if (item != nullptr) {
        item->GetGridColor(m_crGrid, m_crLabel, m_nTransparent);
        item->GetGrid(m_fLonSpace, m_fLatSpace);
        m_nShow = item->IsShowGraticule();
        m_nLineSize = static_cast<int>(item->GetGridLineSize());
        m_nFontSize = static_cast<int>(item->GetGridFontSize());
    }
    ShowMembers();
    return 1;
}

void WvUIDlgConfigGraticule::ShowMembers()
{
    m_btnGrid->SetColor(m_crGrid);
    m_btnLabel->SetColor(m_crLabel);
    m_comboThickness->SetSelectedValue(m_nLineSize);
    if (!m_comboFont->SelecteItem(static_cast<unsigned long>(m_nFontSize)))
        m_comboFont->setCurrentIndex(0);
    m_editLat->setText(QString::number(static_cast<double>(m_fLatSpace), 'g', 9));
    m_editLon->setText(QString::number(static_cast<double>(m_fLonSpace), 'g', 9));
    m_checkTransparent->setChecked(m_nTransparent != 0);
    m_checkShow->setChecked(m_nShow != 0);
}

void WvUIDlgConfigGraticule::OnApply()
{
    WvObjectTreeItem* item = m_pView != nullptr ? m_pView->GetItem() : nullptr;
    if (item == nullptr)
        return;
    bool latOk = false, lonOk = false;
    const float lat = m_editLat->text().trimmed().toFloat(&latOk);
    const float lon = m_editLon->text().trimmed().toFloat(&lonOk);
    if (!latOk || !lonOk || !std::isfinite(lat) || !std::isfinite(lon)) {
        wvkit::ShowError("Please enter a number.");
        return;
    }
    m_fLatSpace = lat;
    m_fLonSpace = lon;
    m_nTransparent = m_checkTransparent->isChecked() ? 1 : 0;
    m_nShow = m_checkShow->isChecked() ? 1 : 0;
    m_crGrid = m_btnGrid->GetColor();
    m_crLabel = m_btnLabel->GetColor();
    m_nLineSize = m_comboThickness->currentIndex() < 0 ? 1 : m_comboThickness->GetSelectedValue();
    m_nFontSize = m_comboFont->currentIndex() < 0 ? 0 : static_cast<int>(m_comboFont->GetSelectedItemData());
    item->SetGrid(m_fLonSpace, m_fLatSpace);
    item->SetGridColor(m_crGrid, m_crLabel, m_nTransparent);
    item->SetShowGraticule(m_nShow);
    item->SetGridLineSize(static_cast<DWORD>(m_nLineSize));
    item->SetGridFontSize(static_cast<DWORD>(m_nFontSize));
    m_pView->viewport()->update();
}

/*
 * Builds the form, shows the grid settings of an image item in it and writes them back on request.
 * SetView is the way in: it reads the view's item into a WvGraticuleData, which SetData puts into
 * the widgets. OnApply is the way out: it calls the base dialog's Commit if there is an item to
 * write to, and GetData, Validate and OnAccepted are this class's parts of that exchange. The
 * spacings stay text inside the dialog and become floats when they reach the item.
 */
#include "WvUIDlgConfigGraticule.h"

#include "CChildView.h"

// The picker's header needs its palette window complete.
#include "WvCommonCtrl/CColorWnd.h"
#include "WvCommonCtrl/CColorPicker.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvStyleCombo.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvDCPaint/WvFloatText.h"
#include "WvUtil/WvComboBoxEx.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

WvUIDlgConfigGraticule::WvUIDlgConfigGraticule(QWidget* parent) : WvDataDialog(parent)
{
    setWindowTitle("Graticule Setting");
    setObjectName("IDD_223");
    auto* layout = new QVBoxLayout(this);
    // Widgets are created without a parent; the layouts hand them to their group box or to the
    // dialog, which then deletes them.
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
    // Each entry shows the size as text and carries it as item data, so SetData and GetData work
    // with sizes and not positions: 16 stands at index 6.
    for (int size : kFontSizes)
        m_comboFont->InsertItemEx(m_comboFont->count(), QString::number(size).toLatin1().constData(), size);
    // Comes after both combos are filled, since SetData selects among their entries. The empty
    // braces give the struct's defaults: spacing "1", line size 1, font size 16.
    SetData({});
}

WvUIDlgConfigGraticule::~WvUIDlgConfigGraticule() = default;

// The view is kept as a bare pointer and used again by OnApply, so it must be replaced through
// SetView before it is destroyed. A null view, or one without an item, shows the defaults.
int WvUIDlgConfigGraticule::SetView(CChildView* view)
{
    m_pView = view;
    WvObjectTreeItem* item = view != nullptr ? view->GetItem() : nullptr;
    WvGraticuleData data;
    if (item != nullptr) {
        int transparent = 0;
        float lon = 1.0f, lat = 1.0f;
        item->GetGridColor(data.gridColor, data.labelColor, transparent);
        // Longitude comes first here and in SetGrid, while the form and the struct put latitude
        // first; swapping them would compile without complaint.
        item->GetGrid(lon, lat);
        data.latSpace = FloatToQString(lat);
        data.lonSpace = FloatToQString(lon);
        data.transparent = transparent != 0;
        data.show = item->IsShowGraticule() != 0;
        data.lineSize = static_cast<int>(item->GetGridLineSize());
        data.fontSize = static_cast<int>(item->GetGridFontSize());
    }
    SetData(data);
    return 1;
}

void WvUIDlgConfigGraticule::SetData(const WvGraticuleData& data)
{
    m_btnGrid->SetColor(data.gridColor);
    m_btnLabel->SetColor(data.labelColor);
    m_comboThickness->SetSelectedValue(data.lineSize);
    // A size that is not among kFontSizes falls back to the first entry, 8, and a following Apply
    // would write that 8 to the item.
    if (!m_comboFont->SelecteItem(static_cast<unsigned long>(data.fontSize)))
        m_comboFont->setCurrentIndex(0);
    m_editLat->setText(data.latSpace);
    m_editLon->setText(data.lonSpace);
    m_checkTransparent->setChecked(data.transparent);
    m_checkShow->setChecked(data.show);
}

// A combo with nothing selected has no value to ask for, so the line size becomes 1 and the font
// size 0.
WvGraticuleData WvUIDlgConfigGraticule::GetData() const
{
    return {.latSpace = m_editLat->text(),
            .lonSpace = m_editLon->text(),
            .gridColor = m_btnGrid->GetColor(),
            .labelColor = m_btnLabel->GetColor(),
            .lineSize = m_comboThickness->currentIndex() < 0 ? 1 : m_comboThickness->GetSelectedValue(),
            .fontSize = m_comboFont->currentIndex() < 0 ? 0 : static_cast<int>(m_comboFont->GetSelectedItemData()),
            .transparent = m_checkTransparent->isChecked(),
            .show = m_checkShow->isChecked()};
}

QString WvUIDlgConfigGraticule::Validate(const WvGraticuleData& data) const
{
    for (const QString& text : {data.latSpace, data.lonSpace}) {
        bool ok = false;
        // toFloat reads the C locale, so "0.5" passes and "0,5" does not; empty text fails as
        // well.
        const float space = text.trimmed().toFloat(&ok);
        // The finite test is needed because Qt parses "inf" and "nan" successfully.
        if (!ok || !std::isfinite(space))
            return "Please enter a number.";
    }
    return {};
}

void WvUIDlgConfigGraticule::OnApply()
{
    if (m_pView != nullptr && m_pView->GetItem() != nullptr)
        Commit();
}

// Relies on OnApply having checked the view and its item, and on spacings that passed Validate, as
// the conversions here do not look at failure.
bool WvUIDlgConfigGraticule::OnAccepted(const WvGraticuleData& data)
{
    WvObjectTreeItem* item = m_pView->GetItem();
    item->SetGrid(data.lonSpace.trimmed().toFloat(), data.latSpace.trimmed().toFloat());
    item->SetGridColor(data.gridColor, data.labelColor, data.transparent ? 1 : 0);
    item->SetShowGraticule(data.show ? 1 : 0);
    item->SetGridLineSize(static_cast<DWORD>(data.lineSize));
    item->SetGridFontSize(static_cast<DWORD>(data.fontSize));
    // update() only queues the repaint, so painting happens after all the settings above are in
    // place.
    m_pView->viewport()->update();
    return true;
}

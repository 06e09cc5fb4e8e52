/*
 * Arranges the input fields inherited from WvDlgLevelStyle into a labelled form for one contour
 * level, and returns the focus to the level field when the base class refuses the input.
 */
#include "WvMask/WvUIEditContour.h"

// The picker's header needs its palette window complete.
#include "WvCommonCtrl/CColorWnd.h"
#include "WvCommonCtrl/CColorPicker.h"
#include "WvCommonCtrl/WvStyleCombo.h"
#include "WvParm/WvLevelStyle.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

// The tests look fields up by these names: idc_3002 is the level, idc_3005 the sentence.
WvUIEditContour::WvUIEditContour(WvContourStyle* style, QWidget* parent)
    : WvDlgLevelStyle(style, {"idc_3002", "idc_3005", "idc_3003", "idc_3004"}, parent)
{
    setWindowTitle("Add/Edit Contour Level");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow("Level:", m_editLevel);
    form->addRow("User sentence:", m_editText);
    form->addRow("Line Style:", m_comboLine);
    form->addRow("Line Color:", m_btnColor);
    layout->addLayout(form);
    Finish(layout);
}

void WvUIEditContour::OnRefused(const WvLevelStyleData&) { m_editLevel->setFocus(); }

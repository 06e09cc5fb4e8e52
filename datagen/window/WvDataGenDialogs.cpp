/*
 * Builds the dialog that edits one fill value and the dialog that lists an item's properties. The
 * first passes its value through SetData and GetData and lets Validate refuse it. The second is
 * filled once in its constructor and has nothing to hand back.
 */
#include "WvDataGenDialogs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

WvDlgFillvalue::WvDlgFillvalue(QWidget* parent) : WvDataDialog(parent)
{
    setObjectName("IDD_DIALOG_FILLVALUE");
    setWindowTitle("Sets fill value");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("fill value");
    auto* inner = new QVBoxLayout(group);
    m_edit = wvkit::Named(new QLineEdit, "IDC_EDIT_FILLVALUE");
    inner->addWidget(m_edit);
    layout->addWidget(group);
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });
    // Starts with the default of WvFillValueData, "0".
    SetData({});
}

void WvDlgFillvalue::SetData(const WvFillValueData& data)
{
    m_edit->setText(data.fillValue);
}

WvFillValueData WvDlgFillvalue::GetData() const
{
    return {m_edit->text()};
}

QString WvDlgFillvalue::Validate(const WvFillValueData& data) const
{
    // An empty result means accepted. Only emptiness is tested here, not whether the text is a
    // number or fits the item's data type.
    return data.fillValue.isEmpty() ? "Fill value is empty." : QString();
}

WvDlgProperty::WvDlgProperty(const std::vector<WvPropertyParam>& properties, QWidget* parent) : QDialog(parent)
{
    setObjectName("IDD_DIALOG_PROPERTY");
    setWindowTitle("Properties");
    auto* layout = new QVBoxLayout(this);
    auto* list = wvkit::Named(new QTreeWidget, "idc_1005");
    list->setRootIsDecorated(false);
    list->setHeaderLabels({"Property", "Value"});
    // With stretching off the columns keep their widths: 150 + 250 = 400, which fits the minimum
    // width of 420 set below.
    list->header()->setStretchLastSection(false);
    list->setColumnWidth(0, 150);
    list->setColumnWidth(1, 250);
    list->setAllColumnsShowFocus(true);
    for (const auto& p : properties)
        list->addTopLevelItem(
            new QTreeWidgetItem({QString::fromUtf8(p.name.GetString()), QString::fromUtf8(p.value.GetString())}));
    list->setMinimumWidth(420);
    layout->addWidget(list);
    // There is nothing to check or store, so OK succeeds at once.
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok, [] { return true; });
}

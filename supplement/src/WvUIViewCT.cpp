/*
 * Builds a property page for a composite record's save path, image limit and background value.
 * SetParameter hands the page ownership of the record and OnInitDialog copies its values into the
 * fields, so the record has to be set before the page is initialised. OnBrowse takes a chosen
 * folder to both the field and the record.
 */
#include "WvSupplement/WvUIViewCT.h"

#include "WvCommonCtrl/CFolderDialog.h"
#include "WvDCPaint/WvFloatText.h"
#include "WvParm/WvDataParmComposite.h"
#include "WvUtil/WvQtBridge.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

WvUIViewCT::WvUIViewCT(QWidget* parent) : CTreePropertyPage(23028, parent)
{
    setObjectName("WvUIViewCT");
    auto* form = new QFormLayout(this);
    m_path = new QLineEdit;
    m_path->setObjectName("idc_23065");
    auto* browse = new QPushButton("...");
    browse->setObjectName("idc_23066");
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browse);
    form->addRow("Save Path Name :", pathRow);
    // The mode is kept in the record, never shown.
    auto* mode = new QComboBox;
    mode->setObjectName("idc_23067");
    form->addRow("Composite Mode:", mode);
    m_maxImages = new QLineEdit;
    m_maxImages->setObjectName("idc_23068");
    form->addRow("Max Images:", m_maxImages);
    m_background = new QLineEdit;
    m_background->setObjectName("idc_23069");
    form->addRow("Background Value:", m_background);
    connect(browse, &QPushButton::clicked, this, &WvUIViewCT::OnBrowse);
}

WvUIViewCT::~WvUIViewCT() = default;

void WvUIViewCT::SetParameter(std::unique_ptr<WvDataParmCT> record) { m_record = std::move(record); }

void WvUIViewCT::OnInitDialog()
{
    // Without a record the fields are left as they were built.
    if (m_record == nullptr)
        return;
    m_path->setText(ToQString(m_record->GetSavePathname()));
    m_maxImages->setText(QString::number(m_record->GetMaxImages()));
    m_background->setText(FloatToQString(m_record->GetBgValue()));
}

void WvUIViewCT::OnBrowse()
{
    // The chooser starts from the text now in the field, which the user may have changed since it
    // was filled from the record.
    const CString current = ToCString(m_path->text());
    CFolderDialog chooser("Composite Time Save Path", current.GetString(), this);
    // A cancelled chooser leaves both the field and the record alone.
    if (chooser.DoModal() != IDOK)
        return;
    m_path->setText(ToQString(CString(chooser.GetFolderPath())));
    if (m_record != nullptr)
        m_record->SetSavePathname(chooser.GetFolderPath());
}

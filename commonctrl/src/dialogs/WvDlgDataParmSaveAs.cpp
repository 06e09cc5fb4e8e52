/*
 * Asks for the version, title, author and description to save data under. The members hold the
 * values between showings: showEvent copies them into the fields, and OnAccepted copies accepted
 * input back. FirstFailure is the one judge of the input, and both the message and the field that
 * gets the focus come from it. SetVersion has to run before the dialog is shown to be seen in the
 * field.
 */
#include "WvCommonCtrl/WvDlgDataParmSaveAs.h"

#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

CString Trimmed(const QLineEdit* edit) { return ToCString(edit->text().trimmed()); }

}  // namespace

WvDlgDataParmSaveAs::WvDlgDataParmSaveAs(QWidget* parent)
    : WvDataDialog<WvSaveAsData>(parent),
      m_ctrlVersion(wvkit::Named(new QLineEdit, "idc_76")),
      m_ctrlTitle(wvkit::Named(new QLineEdit, "idc_77")),
      m_ctrlAuthor(wvkit::Named(new QLineEdit, "idc_78")),
      m_ctrlDescription(wvkit::Named(new QLineEdit, "idc_79"))
{
    setObjectName("IDD_75");
    setWindowTitle("Save as New Version");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Author:");
    auto* form = new QFormLayout(group);
    form->addRow("Version :", m_ctrlVersion);
    form->addRow("Title:", m_ctrlTitle);
    form->addRow("Author:", m_ctrlAuthor);
    form->addRow("Description:", m_ctrlDescription);
    layout->addWidget(group);
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });
}

void WvDlgDataParmSaveAs::SetVersion(float version)
{
    // The old version is kept as the floor and the next whole step is proposed: 2 gives a floor of
    // 2 and a proposal of 3.
    m_fPrevVersion = version;
    m_fVersion = version + 1.0f;
}

BOOL WvDlgDataParmSaveAs::SetData()
{
    SetData(WvSaveAsData{true, m_fVersion, m_strTitle, m_strAuthor, m_strDescription});
    return TRUE;
}

void WvDlgDataParmSaveAs::SetData(const WvSaveAsData& data)
{
    m_ctrlVersion->setText(QString::number(data.version));
    m_ctrlTitle->setText(ToQString(data.title));
    m_ctrlAuthor->setText(ToQString(data.author));
    m_ctrlDescription->setText(ToQString(data.description));
}

WvSaveAsData WvDlgDataParmSaveAs::GetData() const
{
    WvSaveAsData data;
    bool ok = false;
    data.version = m_ctrlVersion->text().trimmed().toFloat(&ok);
    // toFloat gives 0 for text it cannot read, so this flag tells such text from a typed 0.
    data.versionRead = ok;
    data.title = Trimmed(m_ctrlTitle);
    data.author = Trimmed(m_ctrlAuthor);
    data.description = Trimmed(m_ctrlDescription);
    return data;
}

WvDlgDataParmSaveAs::Failure WvDlgDataParmSaveAs::FirstFailure(const WvSaveAsData& data) const
{
    // The order is the order of reporting. An unread version is also below 1, so the number check
    // must stand first or its message would never appear. With a previous version of 3, 3 is
    // refused and 3.5 passes.
    const Failure checks[] = {
        {!data.versionRead ? "Please enter a number." : nullptr, 76},
        {data.version < 1.0f || data.version <= m_fPrevVersion ? "Check Version" : nullptr, 76},
        {data.title.IsEmpty() ? "Check Title" : nullptr, 77},
        {data.author.IsEmpty() ? "Check Author" : nullptr, 78},
        {data.description.IsEmpty() ? "Check Description" : nullptr, 79},
    };
    for (const Failure& check : checks)
        if (check.text != nullptr)
            return check;
    return {nullptr, 0};
}

QString WvDlgDataParmSaveAs::Validate(const WvSaveAsData& data) const
{
    return QString::fromLatin1(FirstFailure(data).text);
}

void WvDlgDataParmSaveAs::ShowMessage(const QString& text)
{
    // The text carries no control id, so the fields are read and judged again to find the one it
    // belongs to.
    AlertMessage(ToCString(text), FirstFailure(GetData()).controlId);
}

int WvDlgDataParmSaveAs::AlertMessage(CString text, UINT controlId)
{
    WvUtil::AfxMessageBox("%s", text.GetString());
    if (QLineEdit* field = Field(controlId))
        field->setFocus();
    return 0;
}

QLineEdit* WvDlgDataParmSaveAs::Field(UINT controlId) const
{
    // Depends on the object names set in the constructor: 76 finds "idc_76", while 0 finds nothing
    // and leaves the focus alone.
    return findChild<QLineEdit*>(QString("idc_%1").arg(controlId));
}

bool WvDlgDataParmSaveAs::OnAccepted(const WvSaveAsData& data)
{
    m_fVersion = data.version;
    m_strTitle = data.title;
    m_strAuthor = data.author;
    m_strDescription = data.description;
    return true;
}

void WvDlgDataParmSaveAs::showEvent(QShowEvent* event)
{
    SetData();
    WvDataDialog<WvSaveAsData>::showEvent(event);
}

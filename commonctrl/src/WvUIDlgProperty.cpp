/*
 * Shows a text read-only in a modal dialog and saves it to a file on request. The constructor
 * builds the widgets, and the title and text it is given are stored until DoModal fills them in
 * and runs the dialog. The export button asks for a path and passes it to Export, which writes the
 * stored string, not the contents of the widget.
 */
#include "WvCommonCtrl/WvUIDlgProperty.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvDCPaint/WvQtBridge.h"

#include "platform/atomicfile.h"
#include "platform/messagebox.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

WvUIDlgProperty::WvUIDlgProperty(QWidget* parent) : QDialog(parent)
{
    setObjectName("IDD_PROPERTY");
    setWindowTitle("Property - Band1");
    resize(540, 390);
    auto* layout = new QVBoxLayout(this);
    m_edit = wvkit::Named(new QPlainTextEdit, "idc_54");
    m_edit->setReadOnly(true);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Routes the key events of the text through eventFilter, which compares the watched object
    // with m_edit.
    m_edit->installEventFilter(this);
    layout->addWidget(m_edit);
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    auto* exportButton = wvkit::Named(new QPushButton("Export..."), "idc_81");
    auto* close = wvkit::Named(new QPushButton("Close"), "IDOK");
    close->setDefault(true);
    foot->addWidget(exportButton);
    foot->addWidget(close);
    layout->addLayout(foot);
    connect(exportButton, &QPushButton::clicked, this, &WvUIDlgProperty::OnBnClickedBtExport);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

WvUIDlgProperty::WvUIDlgProperty(CString title, CString property, QWidget* parent) : WvUIDlgProperty(parent)
{
    m_title = title;
    m_property = property;
}

// OnInitDialog has to run before exec, or the dialog would open with its default title and no
// text.
int WvUIDlgProperty::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void WvUIDlgProperty::OnInitDialog()
{
    setWindowTitle(ToQString(m_title));
    m_edit->setPlainText(ToQString(m_property));
}

// Keys on the text change nothing and neither Enter nor Escape closes the
// dialog from there.
bool WvUIDlgProperty::eventFilter(QObject* watched, QEvent* event)
{
    // Both types are caught because Qt sends a ShortcutOverride ahead of the key press. Other
    // events, such as the mouse, still reach the text.
    if (watched == m_edit && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride))
        return true;
    return QDialog::eventFilter(watched, event);
}

void WvUIDlgProperty::OnBnClickedBtExport()
{
    QFileDialog dialog(this, "Export property");
    dialog.setObjectName("IDD_EXPORT_PROPERTY");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("txt");
    dialog.setNameFilter("property (*.txt)");
    // Export asks once about a file it would replace.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    Export(dialog.selectedFiles().first());
}

// Returns 1 when the file was written and 0 when the write was refused or failed. A refusal
// returns without a message from here, while a failed write is shown with its reason.
int WvUIDlgProperty::Export(const QString& path)
{
    const std::string file = path.toStdString();
    if (!WvUIUtil::MayWriteOutputs({file, {}, m_described, m_open}, "Export property"))
        return 0;
    // The view refers to the stored string's own buffer, with its length given, so no copy is made
    // and the text need not end at a null character.
    const int error = platform::WriteFileAtomically(file, std::string_view(m_property.GetString(), m_property.GetLength()));
    if (error == 0)
        return 1;
    wvkit::ShowError(QString("Export property failed: %1: %2").arg(path, QString::fromStdString(platform::WriteFailureReason(file, error))));
    return 0;
}

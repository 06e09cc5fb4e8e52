/*
 * Runs a modal folder chooser built on Qt's file dialog, with hooks that a subclass can use to
 * react to it. DoModal creates the dialog on the stack, publishes it and its status label through
 * members while it runs, then clears them and stores the chosen path. SetSelection, SetStatusText
 * and EnableOK therefore act only during DoModal and otherwise do nothing.
 */
#include "WvCommonCtrl/CFolderDialog.h"

#include "WvCommonCtrl/WvDialogKit.h"

#include "WvUtil/WvQtBridge.h"
#include "platform/messagebox.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

// The chooser itself: the desktop's own dialogs differ per desktop, so the
// library's one (the same on every desktop and in tests) is used.
class CFolderDialog::Browser : public QFileDialog {
public:
    Browser(CFolderDialog& owner, QWidget* parent) : QFileDialog(parent), m_owner(owner)
    {
        setObjectName("CFolderDialog");
        // DoModal's grid layout and EnableOK's button lookup also need the widget dialog; a native
        // one has neither.
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::ShowDirsOnly);
        setFileMode(QFileDialog::Directory);
        setAcceptMode(QFileDialog::AcceptOpen);
    }

    bool endedOnMissing = false;
    // The choice as accepted: the folder listing may still land after the
    // dialog closed and reset what selectedFiles() reads.
    QString chosenPath;

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        const QString path = chosen.isEmpty() ? QString() : chosen.front();
        // With BIF_VALIDATE a missing folder goes to OnValidateFailed: a true answer closes the
        // dialog with endedOnMissing set, a false one keeps it open.
        if ((m_owner.m_uFlags & BIF_VALIDATE) != 0 && !QFileInfo(path).isDir()) {
            if (m_owner.OnValidateFailed(path.toUtf8().constData())) {
                endedOnMissing = true;
                done(QDialog::Accepted);
            }
            return;
        }
        chosenPath = path;
        QFileDialog::accept();
    }

private:
    CFolderDialog& m_owner;
};

CFolderDialog::CFolderDialog(const char* title, const char* initialFolder, QWidget* parent, unsigned int flags)
    : m_strTitle(title != nullptr ? title : ""), m_uFlags(flags), m_pParent(parent)
{
    if (initialFolder != nullptr)
        m_strInitialFolder = initialFolder;
}

CFolderDialog::~CFolderDialog() = default;

// Takes effect at the next DoModal, when OnInitialized reads it.
BOOL CFolderDialog::SetSelectedFolder(const char* path)
{
    m_strInitialFolder = path != nullptr ? path : "";
    return TRUE;
}

// Returns IDOK with the path stored, -1 when the dialog is dismissed, and IDCANCEL when it ended
// on a missing folder or without a path.
int CFolderDialog::DoModal()
{
    Browser browser(*this, m_pParent);
    browser.setWindowTitle(ToQString(m_strTitle));
    m_pStatus = wvkit::PlainLabel();
    // The dialog owns the label, which dies with it; hence the member is cleared below.
    m_pStatus->setParent(&browser);
    m_pStatus->setObjectName("idc_status");
    m_pStatus->hide();
    if (auto* grid = qobject_cast<QGridLayout*>(browser.layout()))
        grid->addWidget(m_pStatus, grid->rowCount(), 0, 1, grid->columnCount());
    QObject::connect(&browser, &QFileDialog::currentChanged, &browser, [this](const QString& path) { OnSelChanged(path); });
    // Must be set before OnInitialized, because SetSelection returns at once while it is null.
    m_pBrowser = &browser;
    OnInitialized();
    const int result = browser.exec();
    m_pBrowser = nullptr;
    m_pStatus = nullptr;
    if (result != QDialog::Accepted)
        return -1;
    if (browser.endedOnMissing)
        return IDCANCEL;
    if (browser.chosenPath.isEmpty())
        return IDCANCEL;
    // Cleaning drops a trailing slash, so "/data/out/" still yields the display name "out" and not
    // an empty one.
    const QString path = QDir::cleanPath(browser.chosenPath);
    m_strFolderPath = ToCString(path);
    m_strDisplayName = ToCString(QFileInfo(path).fileName());
    return IDOK;
}

void CFolderDialog::SetSelection(const char* path)
{
    if (m_pBrowser == nullptr || path == nullptr)
        return;
    const QFileInfo folder(QString::fromUtf8(path));
    // Opens the parent and marks the folder in it: "/data/in" lists "/data" with "in" selected.
    m_pBrowser->setDirectory(folder.absolutePath());
    m_pBrowser->selectFile(folder.absoluteFilePath());
}

void CFolderDialog::SetStatusText(const char* text)
{
    if (m_pStatus == nullptr)
        return;
    m_pStatus->setText(QString::fromUtf8(text != nullptr ? text : ""));
    // An empty or null text hides the label, so it takes no room.
    m_pStatus->setVisible(!m_pStatus->text().isEmpty());
}

void CFolderDialog::EnableOK(BOOL enable)
{
    if (m_pBrowser == nullptr)
        return;
    if (auto* buttons = m_pBrowser->findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Open))
            ok->setEnabled(enable != FALSE);
}

void CFolderDialog::OnInitialized()
{
    if (!m_strInitialFolder.IsEmpty())
        SetSelection(m_strInitialFolder.GetString());
}

void CFolderDialog::OnSelChanged(const QString&) {}

BOOL CFolderDialog::OnValidateFailed(const char*)
{
    // The second button is the default, so a plain Enter answers No and keeps the dialog open.
    return platform::MessageBox("Input path does not exist. Do you continue ?", {},
                                MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

/*
 * A dialog that chooses a file, its bands and an output, then runs the conversion that
 * MakeConversion supplies as a callable. Interactively, OnAccepted checks the choice and Start
 * hands the callable to a worker job, whose end closes the dialog or shows the error. In automatic
 * mode exec skips the window and Run converts on the calling thread with the constructor's values.
 * Both ways go through Refusal before anything is written, and leave the file names in m_outputs
 * and a failure's reason in m_strError.
 */
#include "WvConvertImageText/WvUIDlgConvert.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvProc/WvProcessGUI.h"
#include "WvUtil/WvLastError.h"

#include "platform/messagebox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <memory>
#include <utility>

WvUIDlgConvert::WvUIDlgConvert(WvUIDataHeaderManager* manager, WvUIDataHeader* header, const CString& path,
                               const CArray<int>& bands, int automatic, const QString& caption,
                               const QString& filter)
    : WvDataDialog(nullptr), m_manager(manager), m_header(header), m_path(path), m_bands(bands),
      m_automatic(automatic)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    layout->addLayout(m_form);
    m_files = wvkit::Named(new QComboBox, "IDC_COMBO_FILE");
    const int count = manager ? manager->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        m_files->addItem(QString::fromUtf8(manager->GetHeaderName(i).GetString()));
        if (manager->GetHeader(i) == header)
            m_files->setCurrentIndex(i);
    }
    wvkit::AddFormRow(m_form, "File", m_files);
    m_bandList = wvkit::Named(new QListWidget, "IDC_LIST_BAND");
    m_bandList->setSelectionMode(QAbstractItemView::MultiSelection);
    wvkit::AddFormRow(m_form, "Band", m_bandList);
    m_output = wvkit::AddPathRow(m_form, "Output", {"IDC_EDIT_OUTPUT", "IDC_BUTTON_OUTPUT", wvkit::PathKind::OutputFile,
                                                    caption, filter});
    m_output->setText(QString::fromUtf8(path.GetString()));
    // Connected after the combo box is filled, so the items added above do not trigger it; the
    // first fill is therefore the explicit call below.
    connect(m_files, &QComboBox::currentIndexChanged, this, [this] { FillBands(); });
    FillBands();
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });
}

WvUIDlgConvert::~WvUIDlgConvert() = default;

void WvUIDlgConvert::FillBands()
{
    m_bandList->clear();
    // A null header leaves the list empty, since the loop tests it before asking for a count.
    WvUIDataHeader* header = m_manager ? m_manager->GetHeader(m_files->currentIndex()) : nullptr;
    const bool all = m_bands.GetSize() == 1 && m_bands[0] == -1;
    for (int i = 0; header && i < header->GetItemCount(); ++i) {
        auto* row = new QListWidgetItem(QString::fromUtf8(header->GetItemName(i).GetString()), m_bandList);
        for (int k = 0; k < static_cast<int>(m_bands.GetSize()); ++k)
            row->setSelected(all || m_bands[k] == i);
    }
}

// Here the conversion writes just the path given. The list must hold at least one path, because
// Outputs takes its front without a test.
std::vector<CString> WvUIDlgConvert::OutputFiles(WvUIDataHeader*, const CArray<int>&, const CString& path) const
{
    return {path};
}

// Collects what an output name must not clash with: the file being converted and the files the
// manager has open.
platform::OutputSet WvUIDlgConvert::Guard(WvUIDataHeader* header, const CString& path) const
{
    platform::OutputSet set;
    set.output = path.str();
    if (header)
        set.inputs.push_back(header->GetFullPath().str());
    if (m_manager)
        set.open = m_manager->GetFullPaths();
    return set;
}

// The first file is checked as the output and the others as derived. For a_0.png, a_1.png and
// a_2.png, the output is a_0.png and the other two are derived.
platform::OutputSet WvUIDlgConvert::Outputs(WvUIDataHeader* header, const CArray<int>& bands,
                                            const CString& path) const
{
    const std::vector<CString> files = OutputFiles(header, bands, path);
    platform::OutputSet set = Guard(header, files.front());
    for (size_t i = 1; i < files.size(); ++i)
        set.derived.push_back(files[i].str());
    return set;
}

// Checks twice: first the typed name, then the names that will really be written. With several
// images a.png itself may not be written, yet it is still refused if it is an input.
platform::OutputPathCheck WvUIDlgConvert::Refusal(WvUIDataHeader* header, const CArray<int>& bands,
                                                  const CString& path) const
{
    // The name typed too, where the kind writes other names from it (an
    // image per band): an input or an open file named is a mistake.
    if (platform::OutputPathCheck typed = platform::CheckOutputs(Guard(header, path)); typed.Refused())
        return typed;
    return platform::CheckOutputs(Outputs(header, bands, path));
}

int WvUIDlgConvert::Run(WvUIDataHeader* header, const CArray<int>& bands, const CString& path)
{
    // Unattended, the caller named the output: an existing file is
    // replaced whole, but never one the conversion reads or holds open.
    if (const platform::OutputPathCheck check = Refusal(header, bands, path); check.Refused()) {
        m_strError = check.text.c_str();
        return 0;
    }
    // Recorded before the conversion runs, so the names are set even if it fails.
    m_outputs = OutputFiles(header, bands, path);
    // MakeConversion returns a callable, and the second pair of parentheses runs it at once on
    // this thread.
    if (MakeConversion(header, bands, path)()) {
        m_strError.Empty();
        return 1;
    }
    m_strError = WvUtil_GetLastError();
    return 0;
}

namespace {

// A conversion on a worker thread; the reason of a failure is read there.
class ConvertJob : public WvProcessGUI {
public:
    ConvertJob(WvWorkStatOwner* owner, const QString& name, std::function<int()> conversion)
        : WvProcessGUI(owner), m_conversion(std::move(conversion))
    {
        m_strProcessName = name.toUtf8().constData();
    }
    // Called in this class's destructor, while the callable and the result members still exist.
    ~ConvertJob() override { DestroyForDeletion(); }
    int Written() const { return m_nWritten; }
    CString Reason() const { return m_strReason; }

protected:
    int Calculate() override
    {
        m_nWritten = m_conversion();
        // Copied into the job so that the completion callback can read the reason later through
        // Reason.
        if (!m_nWritten)
            m_strReason = WvUtil_GetLastError();
        return m_nWritten;
    }

private:
    std::function<int()> m_conversion;
    int m_nWritten = 0;
    CString m_strReason;
};

}  // namespace

// Returns once the job is started. The callback closes the dialog on success; on failure it shows
// the reason and leaves the dialog open for another try.
void WvUIDlgConvert::Start(WvUIDataHeader* header, const CArray<int>& bands, const CString& path)
{
    m_outputs = OutputFiles(header, bands, path);
    m_strError.Empty();
    m_runner.ShowProgress({windowTitle().toUtf8().constData(), path, true});
    // MakeConversion itself is called here, before the job starts; only the callable it returns
    // runs in the job.
    auto job = std::make_unique<ConvertJob>(&m_runner, windowTitle(), MakeConversion(header, bands, path));
    m_runner.Start(std::move(job), [this](ConvertJob& done, int) {
        if (!done.Written()) {
            m_strError = done.Reason();
            ShowMessage(QString::fromUtf8(m_strError.GetString()));
            return;
        }
        // The qualified call goes straight to Qt's accept, without passing through an override
        // that could start the checks again.
        QDialog::accept();
    });
}

// Cancelling is ignored while a job runs, because its callback uses this dialog and the runner is
// one of its members.
void WvUIDlgConvert::reject()
{
    if (!m_runner.IsRunning())
        WvDataDialog::reject();
}

int WvUIDlgConvert::exec()
{
    if (!m_automatic)
        return QDialog::exec();
    // There is no window to show a message in, so it is kept in m_strError and the result is
    // Rejected.
    if (const QString message = ValidateOptions(); !message.isEmpty()) {
        m_strError = message.toUtf8().constData();
        return Rejected;
    }
    return Run(m_header, m_bands, m_path) ? Accepted : Rejected;
}

void WvUIDlgConvert::SetData(const WvConvertData& data)
{
    // The file must be set first: a changed index refills the band list through FillBands, which
    // would discard a selection made earlier.
    m_files->setCurrentIndex(data.file);
    for (int i = 0; i < m_bandList->count(); ++i) {
        bool chosen = false;
        for (INT_PTR k = 0; k < data.bands.GetSize(); ++k)
            chosen = chosen || data.bands[k] == i;
        // Rows absent from the data are deselected, so the previous selection does not linger.
        m_bandList->item(i)->setSelected(chosen);
    }
    m_output->setText(data.output);
}

// Bands are reported as row numbers in ascending order. The output is returned as typed; Validate
// and OnAccepted trim it themselves.
WvConvertData WvUIDlgConvert::GetData() const
{
    WvConvertData data;
    data.file = m_files->currentIndex();
    for (int i = 0; i < m_bandList->count(); ++i)
        if (m_bandList->item(i)->isSelected())
            data.bands.Add(i);
    data.output = m_output->text();
    return data;
}

// Reports the first problem only, in the order file, bands, output; an empty text means the data
// can be used.
QString WvUIDlgConvert::Validate(const WvConvertData& data) const
{
    if (!m_manager || !m_manager->GetHeader(data.file))
        return "Select a file.";
    if (data.bands.GetSize() == 0)
        return "Select band.";
    if (data.output.trimmed().isEmpty())
        return "Output file is empty.";
    return {};
}

// Returns false even when the conversion was started, since the job's callback is what closes the
// dialog. The manager and header are used untested here; Validate is the method that rejects
// missing ones.
bool WvUIDlgConvert::OnAccepted(const WvConvertData& data)
{
    if (const QString message = ValidateOptions(); !message.isEmpty()) {
        ShowMessage(message);
        return false;
    }
    WvUIDataHeader* header = m_manager->GetHeader(data.file);
    const CString path = data.output.trimmed().toUtf8().constData();
    const CString caption = windowTitle().toUtf8().constData();
    // Comes before the question about existing files, so the user is not asked to confirm an
    // output that would then be refused.
    if (const platform::OutputPathCheck check = Refusal(header, data.bands, path); check.Refused()) {
        platform::MessageBox(check.text, caption.str(), MB_OK | MB_ICONERROR);
        return false;
    }
    if (!WvUIUtil::MayWriteOutputs(Outputs(header, data.bands, path), caption))
        return false;
    // Pressing OK again during a conversion starts no second job.
    if (!m_runner.IsRunning())
        Start(header, data.bands, path);
    return false;  // the dialog ends once the files are written
}

/*
 * Lets the user pick three bands and an output folder, then builds the colour image and its
 * smaller copies on a worker thread. OnAccepted checks the folder, copies bands and paths into a
 * request and starts the job; GenerateBrowseImage works from that request alone and leaves a
 * message and path in the outcome. OnJobEnded, back in the dialog, passes the path to the viewer.
 * The bands and folder last used are kept in file-level variables, so they survive the dialog but
 * not the program.
 */
#include "WvDlgBrowsingImage.h"

#include "TALVTrace.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvDataSet/WvDataSet.h"
#include "WvParm/WvDataParmBI.h"
#include "WvProc/WvProcBrowsing.h"
#include "WvUtil/WvLastError.h"
#include "WvUtil/WvSHBrowseDlg.h"

#include "platform/syserror.h"

#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <cerrno>
#include <vector>

namespace {

// The last bands and output folder, for the next opening.
WvParmBandInfo g_remembered[3];
// Written when the dialog closes through reject; empty until then, which makes the constructor
// propose the temporary folder.
CString g_lastOutputFolder;

const char* const kSettingsName = "L2ParameterBrI.ini";

}  // namespace

WvDlgBrowsingImage::WvDlgBrowsingImage(WvUIDataHeaderManager* files, const CString& tempFolder,
                                       const CString& settingsFolder, QWidget* parent)
    : WvDlgThreeBand(files, g_remembered, "Generate Browsing Image(RGB)", parent),
      m_strSettingsFolder(settingsFolder),
      m_viewer([](const CString& path) {
          QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.str())));
      })
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BandGroup());

    auto* output = new QGroupBox("Output path");
    auto* row = new QHBoxLayout(output);
    m_editOutput = wvkit::Named(new QLineEdit, "idc_1157");
    // The folder can be changed only through the chooser or SetData, not by typing.
    m_editOutput->setReadOnly(true);
    wvkit::ShowsAPath(m_editOutput);
    auto* path = wvkit::Named(new QPushButton("path..."), "idc_1115");
    connect(path, &QPushButton::clicked, this, [this] { OnBnClickedPath(); });
    row->addWidget(new QLabel("Output path"));
    row->addWidget(m_editOutput, 1);
    row->addWidget(path);
    layout->addWidget(output);

    auto* generate = wvkit::Named(new QPushButton("Generate"), "idc_3");
    auto* close = wvkit::Named(new QPushButton("Close"), "IDCANCEL");
    connect(generate, &QPushButton::clicked, this, [this] { OnBnClickedGenerate(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    foot->addWidget(generate);
    foot->addWidget(close);
    layout->addLayout(foot);

    const CString first = g_lastOutputFolder.IsEmpty() ? tempFolder : g_lastOutputFolder;
    m_editOutput->setText(QString::fromStdString(first.str()));
}

WvDlgBrowsingImage::~WvDlgBrowsingImage() = default;

void WvDlgBrowsingImage::OnBnClickedPath()
{
    WvSHBrowseDlg chooser(this, "Please Select Folder:");
    // Any result other than 1 leaves the folder as it was.
    if (chooser.DoModal(CString(m_editOutput->text().toStdString())) == 1)
        m_editOutput->setText(QString::fromUtf8(chooser.GetFullPath()));
}

void WvDlgBrowsingImage::SetData(const WvThreeBandData& data)
{
    WvDlgThreeBand::SetData(data);
    m_editOutput->setText(QString::fromStdString(data.output.str()));
}

WvThreeBandData WvDlgBrowsingImage::GetData() const
{
    WvThreeBandData data = WvDlgThreeBand::GetData();
    data.output = CString(m_editOutput->text().toStdString());
    return data;
}

QString WvDlgBrowsingImage::Validate(const WvThreeBandData& data) const
{
    QString message = WvDlgThreeBand::Validate(data);
    // The bands' message takes precedence, and with no first band chosen the missing folder is not
    // mentioned.
    if (message.isEmpty() && data.bands[0] && data.output.IsEmpty())
        message = "Output path is empty.";
    return message;
}

void WvDlgBrowsingImage::OnBnClickedGenerate()
{
    // A click during a running job is ignored, so one dialog never has two jobs writing at once.
    if (!IsRunning())
        Commit();
}

bool WvDlgBrowsingImage::OnAccepted(const WvThreeBandData& data)
{
    // The pictures go into a folder that is there: none is made, and no file
    // is taken for one.
    struct stat st {};
    // Reduces three cases to one error number: a failed stat gives its errno, a folder gives 0,
    // and anything else that exists, such as a regular file, gives ENOTDIR.
    const int error = ::stat(data.output.GetString(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (error != 0) {
        ShowMessage(QString::fromStdString("The output folder cannot be used: " + data.output.str() + ": " +
                                           platform::SystemErrorText(error)));
        return false;
    }
    WvThreeBandRequest request{.outputFolder = data.output,
                               .settingsFile = m_strSettingsFolder + "/" + kSettingsName};
    // A refusal here starts no job and leaves the path of the previous picture in place.
    if (!TakeBands(data, request))
        return false;
    // Cleared before the start, so that GetViewPath does not return the previous picture while the
    // new job runs.
    m_strViewPath.Empty();
    StartJob("Browsing Image(RGB)", "browsing image", &WvDlgBrowsingImage::GenerateBrowseImage, std::move(request));
    return true;
}

// Runs on the worker thread and is static, so it has no dialog members to reach for. Returns 1
// only after the images are saved; each earlier exit returns 0 with no path set in the outcome.
int WvDlgBrowsingImage::GenerateBrowseImage(const WvThreeBandRequest& request, WvDialogJobOutcome& outcome)
{
    // A default for early exits; the steps below replace it where they can say more.
    outcome.message = "Failed to generate.";
    WvDataParmBI parm(request.settingsFile, 1);
    if (!parm.ReadParameters()) {
        outcome.message = std::string("Failed to read. file=") + kSettingsName;
        return 0;
    }
    const CString format = parm.GetImageFormat();
    const int jpegFlag = parm.GetJpgQuality(0, nullptr);

    // metas owns what OpenBands opens and must stay in scope until the images are saved; sets
    // holds plain pointers that are not deleted here.
    std::unique_ptr<WvObjectHDFMeta> metas[3];
    WvDataSet* sets[3] = {};
    if (!OpenBands(request, outcome, metas, sets, "Failed to generate"))
        return 0;
    const WvParmBandInfo* bands = request.bands;
    // The returned pixel array is owned from here on, so the early returns below release it. Null
    // means the composition failed.
    std::unique_ptr<DWORD[]> colours(WvDataSet::MakeBandRGBEqualization(
        sets[0], sets[1], sets[2], bands[0].m_nIndex, bands[1].m_nIndex, bands[2].m_nIndex, parm.GetFillColor(),
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    if (!colours) {
        outcome.message = "Failed to generate";
        return 0;
    }

    // The first band alone sets the size of the composite.
    const int width = sets[0]->GetXDim(), height = sets[0]->GetYDim();
    const CString path =
        request.outputFolder + "/" + WvProcBrowsing::MakeImageName(CTime::GetCurrentTime());
    const CStringArray files = WvProcBrowsing::MakeImageFiles(path);
    // Goes in step with files, one size for each name and in the same order: full size, small,
    // thumbnail. The full image's width comes from FullWidth and may differ from the band's own.
    const std::vector<CSize> sizes = {CSize(WvProcBrowsing::FullWidth(width), height), CSize(1000, 1043),
                                      CSize(152, 150)};

    // A caption's placeholder takes the scan time as text; it is never a format.
    WvBITitle titles[3];
    parm.GetImageTitle1(titles[0]);
    parm.GetImageTitle2(titles[1]);
    parm.GetImageTitle3(titles[2]);
    const CString scanTime = sets[0]->GetScanTime().Format("%Y.%m.%d-%H:%M:%S");
    // The captions must be complete before saving, because the callback passed to SaveBitmapRGB
    // refers to this same array when it draws them.
    for (WvBITitle& title : titles)
        title.m_strCaption = title.MakeCaption(scanTime);

    if (!WvDataSet::SaveBitmapRGB(format, jpegFlag, colours.get(), CSize(width, height), files, sizes, titles, 3,
                                  [&titles](FIBITMAP* image) { return WvProcBrowsing::DrawTitles(image, titles); })) {
        outcome.message = "Composite fail.\n" + WvUtil_GetLastError().str();
        return 0;
    }
    outcome.message = "Generate OK.  file=" + path.str();
    // The message names the path without regard to format, while the viewer needs the name of the
    // file actually written in that format.
    outcome.path = WvDataSet::ImageFilePath(path, format);
    return 1;
}

void WvDlgBrowsingImage::OnJobEnded(const CString& path)
{
    m_strViewPath = path;
    // The path is empty after a failed job, so no viewer opens. The second test matters because
    // SetViewer accepts an empty function, and calling one would throw.
    if (!m_strViewPath.IsEmpty() && m_viewer)
        m_viewer(m_strViewPath);
}

void WvDlgBrowsingImage::reject()
{
    // Qt also routes Escape and the window's close button through reject, so none of them closes
    // the dialog while the worker runs.
    if (IsRunning())
        return;
    g_lastOutputFolder = CString(m_editOutput->text().toStdString());
    WvDlgThreeBand::reject();
}

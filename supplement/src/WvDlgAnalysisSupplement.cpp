/*
 * Computes a table of bi-directional factors for a window of the auxiliary data set and shows it
 * as an image. Draw runs GetData and then a job that fills m_factors with the help of a temporary
 * data set; when that finishes, DrawImage starts a second job that turns the buffer into the
 * picture paintEvent shows. The jobs work on bare pointers to this dialog's data, so the buttons
 * stay disabled and reject refuses to close while they run. Without the auxiliary data set the
 * dialog opens, but Draw does nothing.
 */
#include "WvSupplement/WvDlgAnalysisSupplement.h"

#include "WvSupplement/WvUIAnalysisParameter.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvUICommonObjUtil.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvDC/WvDCMain.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvMask/WvProcDrawBF.h"
#include "WvProc/WvProcParmBF.h"
#include "WvUtil/WvComboBoxEx.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

struct SpinField {
    int id;
    int lo, hi;
};
// year, month, day, hour, minute, second
constexpr SpinField kTimeFields[6] = {{23006, 1970, 3000}, {23007, 1, 12}, {23008, 1, 31},
                                      {23009, 0, 23},      {23011, 0, 59}, {23012, 0, 59}};
// X start, Y start, X end, Y end
constexpr int kWindowIds[4] = {23105, 23106, 23107, 23108};

QSpinBox* Spin(int id, int lo, int hi)
{
    auto* spin = wvkit::Named(new QSpinBox, id);
    spin->setRange(lo, hi);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return spin;
}

}  // namespace

WvDlgAnalysisSupplement::WvDlgAnalysisSupplement(WvUITALVOption* option, QWidget* parent)
    : QDialog(parent), m_pOption(option)
{
    setObjectName("WvDlgAnalysisSupplement");
    setWindowTitle("Analysis Supplement");
    // right() and bottom() are the last pixels inside the rectangle, so right() + 11 leaves a
    // margin of 10 pixels; the extra height makes room for the Close button.
    setFixedSize(kDrawRect.right() + 11, kDrawRect.bottom() + 45);
    // The last error says why a job failed; it shows while the job goes on.
    connect(m_runner.get(), &WvJobRunner::Failed, this, [this](WvProcessGUI*, const QString& message) {
        m_strError = ToCString(message);
        m_runner->ShowInfo(m_strError);
    });

    auto* group = new QGroupBox("Bi-Directional Factor", this);
    group->setGeometry(10, 5, kDrawRect.width(), kDrawRect.top() - 15);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(4);
    grid->setContentsMargins(6, 6, 6, 6);
    m_band = new WvComboBoxEx;
    m_band->setObjectName("idc_23015");
    m_tau = new WvComboBoxEx;
    m_tau->setObjectName("idc_23013");
    m_chl = new WvComboBoxEx;
    m_chl->setObjectName("idc_23014");
    grid->addWidget(new QLabel("Band :"), 0, 0);
    grid->addWidget(m_band, 0, 1, 1, 2);
    grid->addWidget(new QLabel("Tau:"), 0, 3);
    grid->addWidget(m_tau, 0, 4);
    grid->addWidget(new QLabel("Chl:"), 0, 5);
    grid->addWidget(m_chl, 0, 6);
    grid->addWidget(new QLabel("Time:"), 1, 0);
    for (int n = 0; n < 6; ++n) {
        m_timeFields[n] = Spin(kTimeFields[n].id, kTimeFields[n].lo, kTimeFields[n].hi);
        grid->addWidget(m_timeFields[n], 1, n + 1);
    }
    // A window field shows any value it takes ("-1000000") whole.
    for (int n = 0; n < 4; ++n) {
        m_window[n] = Spin(kWindowIds[n], -1000000, 1000000);
        m_window[n]->setMinimumWidth(m_window[n]->sizeHint().width());
    }
    grid->addWidget(new QLabel("X:"), 2, 0);
    // m_window runs X start, Y start, X end, Y end, so the X pair is 0 and 2 and the Y pair 1 and
    // 3.
    grid->addWidget(m_window[0], 2, 1);
    grid->addWidget(m_window[2], 2, 2);
    grid->addWidget(new QLabel("Y:"), 2, 3);
    grid->addWidget(m_window[1], 2, 4);
    grid->addWidget(m_window[3], 2, 5);
    m_draw = new QPushButton("&Draw Image");
    m_draw->setObjectName("idc_23010");
    m_draw->setMinimumWidth(m_draw->sizeHint().width());
    grid->addWidget(m_draw, 2, 6);

    m_close = new QPushButton("Close", this);
    m_close->setObjectName("IDCANCEL");
    // 80 pixels from right() - 79 end flush with the drawing's right edge.
    m_close->setGeometry(kDrawRect.right() - 79, kDrawRect.bottom() + 10, 80, 26);
    connect(m_draw, &QPushButton::clicked, this, &WvDlgAnalysisSupplement::OnBnClickedBtnBfDraw);
    connect(m_close, &QPushButton::clicked, this, &WvDlgAnalysisSupplement::reject);

    InitControls();
    SetData();
}

WvDlgAnalysisSupplement::~WvDlgAnalysisSupplement()
{
    // The jobs stop before the buffer and the data sets they use go.
    m_runner.reset();
    DropTemp();
}

void WvDlgAnalysisSupplement::DropTemp()
{
    if (m_temp == nullptr)
        return;
    // The name is read before the reset destroys the object that holds it, and the file is removed
    // only once the data set is gone. Without a name there is nothing to remove.
    const CString path = m_temp->GetFileName();
    m_temp.reset();
    if (!path.IsEmpty())
        std::remove(path.GetString());
}

void WvDlgAnalysisSupplement::InitControls()
{
    for (int band = 0; band < 8; ++band)
        m_band->addItem(QString::asprintf("Band%d(%.2f)", band + 1, WvUtil::GetWavelength(band)));
    // The rows follow the index of the constants, and GetData passes the current row straight back
    // as that index, so the rows must not be sorted or reordered.
    for (int i = 0; i < 3; ++i) {
        m_chl->addItem(QString::asprintf("%.2f", WvUICommonObjUtil::GetChlConstant(i)));
        m_tau->addItem(QString::asprintf("%.2f", WvUICommonObjUtil::GetTauConstant(i)));
    }
    m_band->setCurrentIndex(0);
    m_chl->setCurrentIndex(0);
    m_tau->setCurrentIndex(0);

    m_aux = std::make_unique<WvDataSetL2>(WvDataSet::kModeRead, "");
    if (!m_aux->OpenDataSet(m_pOption->GetAuxPath(), m_pOption->GetAuxFile(), SUBTYPE_L2AUX)) {
        // A null m_aux marks the failure: SetData then leaves the window fields alone and GetData
        // returns 0.
        m_aux.reset();
        wvkit::ShowError("Can't Find AUX HDF File. Check your option!!");
    }
}

void WvDlgAnalysisSupplement::SetData()
{
    const CTime now = CTime::GetCurrentTime();
    const int fields[6] = {now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(),
                           now.GetSecond()};
    for (int n = 0; n < 6; ++n)
        m_timeFields[n]->setValue(fields[n]);
    if (m_aux != nullptr) {
        // Both ends are inclusive: a data set 512 wide gives 0 to 511.
        const int window[4] = {0, 0, m_aux->GetXDim() - 1, m_aux->GetYDim() - 1};
        for (int n = 0; n < 4; ++n)
            m_window[n]->setValue(window[n]);
    }
}

// Reads the controls into the members the jobs use. It returns 0 without auxiliary data or when
// the window does not fit it, with the focus on the first bad field. Band, tau, chl and time are
// already stored by then, while m_start and m_edge change only for a valid window.
int WvDlgAnalysisSupplement::GetData()
{
    if (m_aux == nullptr)
        return 0;
    m_nBand = m_band->currentIndex();
    m_fTau = WvUICommonObjUtil::GetTauConstant(m_tau->currentIndex());
    m_fChl = WvUICommonObjUtil::GetChlConstant(m_chl->currentIndex());
    int t[6];
    for (int n = 0; n < 6; ++n)
        t[n] = m_timeFields[n]->value();
    m_time = CTime(t[0], t[1], t[2], t[3], t[4], t[5]);
    const int x0 = m_window[0]->value(), y0 = m_window[1]->value();
    const int x1 = m_window[2]->value(), y1 = m_window[3]->value();
    QSpinBox* fault = nullptr;
    // Once the starts are known not to be negative, an end that is inside the data and not before
    // its start proves the start in range too. A start beyond the data is therefore reported at
    // the end field.
    if (x0 < 0)
        fault = m_window[0];
    else if (y0 < 0)
        fault = m_window[1];
    else if (x1 >= m_aux->GetXDim() || x1 < x0)
        fault = m_window[2];
    else if (y1 >= m_aux->GetYDim() || y1 < y0)
        fault = m_window[3];
    if (fault != nullptr) {
        fault->setFocus();
        return 0;
    }
    m_start[0] = x0;
    m_start[1] = y0;
    // Inclusive ends: 10 to 19 gives 10 columns, and equal ends give 1.
    m_edge[0] = x1 - x0 + 1;
    m_edge[1] = y1 - y0 + 1;
    return 1;
}

void WvDlgAnalysisSupplement::ShowProgress(const char* title)
{
    m_runner->ShowProgress({title, title});
}

void WvDlgAnalysisSupplement::SetRunning(bool running)
{
    m_draw->setEnabled(!running);
    m_close->setEnabled(!running);
}

void WvDlgAnalysisSupplement::OnBnClickedBtnBfDraw()
{
    // The running test comes first, since GetData would change m_edge while a job's callback still
    // relies on it.
    if (IsRunning() || !GetData())
        return;
    ShowProgress("Analysis BF Table");
    auto job = std::make_unique<WvProcParmBF>(m_runner.get());
    const int width = m_edge[0], height = m_edge[1];

    DropTemp();
    m_temp = std::make_unique<WvDataSetL2>(WvDataSet::kModeCreate, "");
    const int ids[] = {WvProductId::L2TEMP_THS, WvProductId::L2TEMP_PHS, WvProductId::L2TEMP_DPH,
                       WvProductId::L2TEMP_BF};
    if (!m_temp->CreateDataSet(m_pOption->GetAuxPath(), m_time, 0, SUBTYPE_L2TEMP, 4, ids, m_aux.get(), 1,
                               nullptr)) {
        m_temp.reset();
        m_runner->CloseProgress();
        wvkit::ShowError("Can't create temp HDF File. Check your option!");
        return;
    }
    // Fill values until the job has written its factors.
    try {
        // Widened before the multiplication: 50000 by 50000 is 2500000000, more than a 32-bit int
        // holds.
        m_factors.assign(static_cast<size_t>(width) * static_cast<size_t>(height), WvProcDrawBF::kFill);
    } catch (const std::bad_alloc&) {
        m_factors = {};
        DropTemp();
        m_runner->CloseProgress();
        WvSupplementLog("WvDlgAnalysisSupplement::OnBnClickedBtnBfDraw() [Failed to memory assignment. [memory=%lld]]",
                        static_cast<long long>(width) * 4 * height);
        return;
    }
    const CString auxFolder = m_pOption->GetAuxPath();
    // The job gets bare pointers, so m_factors must not be resized, nor m_aux or m_temp reset,
    // before its callback runs.
    job->SetData({.reserved = m_nBand,
                  .width = width,
                  .height = height,
                  .band = m_nBand,
                  .fill = WvProcDrawBF::kFill,
                  .tableFolder = auxFolder,
                  .chl = m_fChl,
                  .tau = m_fTau,
                  .time = m_time,
                  .output = m_factors.data(),
                  .aux = m_aux.get(),
                  .temp = m_temp.get(),
                  .start = {m_start[0], m_start[1]},
                  .edge = {m_edge[0], m_edge[1]}});
    // Cleared so that ShowImage cannot report the error of an earlier run.
    m_strError.Empty();
    SetRunning(true);
    const bool started = m_runner->Start(std::move(job), [this](WvProcessGUI&, int result) {
        // The temporary data set serves this first job only and goes whatever the result. The
        // dialog stays in its running state when DrawImage takes over; ShowImage or a failed start
        // ends it.
        DropTemp();
        if (result == RESULT_FINISHED)
            DrawImage();
        else
            ShowImage(nullptr);
    });
    if (!started) {
        DropTemp();
        SetRunning(false);
    }
}

// Ends a run, whether it succeeded or failed, and takes ownership of drawn. Null means failure; an
// image from an earlier run then stays on show.
void WvDlgAnalysisSupplement::ShowImage(WvDCMain* drawn)
{
    std::unique_ptr<WvDCMain> image(drawn);
    SetRunning(false);
    if (image == nullptr) {
        // A failed computation leaves nothing worth drawing.
        wvkit::ShowError(m_strError.IsEmpty() ? QString("Process Failed. Try again.") : ToQString(m_strError));
        return;
    }
    m_image = std::move(image);
    m_imageSize = QSize(m_edge[0], m_edge[1]);
    update();
}

void WvDlgAnalysisSupplement::DrawImage()
{
    ShowProgress("Draw BF Table");
    auto job = std::make_unique<WvProcDrawBF>(m_runner.get());
    job->SetData({.values = m_factors.data(), .width = m_edge[0], .height = m_edge[1]});
    const bool started = m_runner->Start(std::move(job), [this](WvProcDrawBF& done, int result) {
        ShowImage(result == RESULT_FINISHED ? done.GetData() : nullptr);
    });
    if (!started)
        SetRunning(false);
}

// In a QDialog, Escape and the title bar's close button arrive here as well, so disabling Close
// alone would not keep the dialog open during a job.
void WvDlgAnalysisSupplement::reject()
{
    if (IsRunning())
        return;
    QDialog::reject();
}

void WvDlgAnalysisSupplement::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (m_image == nullptr)
        return;
    // The table only: the surface's rows may be padded past its width.
    QPainter painter(this);
    // The table is stretched to fill the rectangle and does not keep its proportions: 100 by 50
    // cells cover the same area as 50 by 100.
    painter.drawImage(kDrawRect, m_image->GetSurfaceImage(), QRect(QPoint(0, 0), m_imageSize));
}

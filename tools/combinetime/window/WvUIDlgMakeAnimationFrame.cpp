/*
 * Makes one animation frame per ticked file by drawing the chosen band with a WvProcLoadingImage.
 * OnMake commits the entries, and OnAccepted empties the view's frame vector and queues the
 * loaders on m_runner. m_pending holds each frame's names under its loader's address until
 * OnFrameDrawn joins them with the finished image and appends the frame. The dialog closes when no
 * loader is left, or at once if none was queued.
 */
#include "WvUIDlgMakeAnimationFrame.h"

#include "WvTickList.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvMask/WvProcLoadingImage.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

WvUIDlgMakeAnimationFrame::WvUIDlgMakeAnimationFrame(WvUIDataHeaderManager* files,
                                                     std::vector<WvAnimationFrame>* frames, QWidget* parent)
    : WvDataDialog(parent), m_pHeaders(files), m_pFrames(frames), m_pFiles(new WvTickList("idc_1015")),
      m_pAll(wvkit::Named(new QCheckBox("Select &all"), "idc_25016")),
      m_pCount(wvkit::Named(new QLineEdit("0"), "idc_25026")), m_pBand(wvkit::Named(new QComboBox, "idc_10033")),
      m_pByRatio(wvkit::Named(new QRadioButton("By ratio"), "idc_1025")),
      m_pBySize(wvkit::Named(new QRadioButton("By size"), "idc_1027")), m_pRatio(wvkit::Named(new QSpinBox, "idc_1026")),
      m_pWidth(wvkit::Named(new QLineEdit("0"), "idc_1028")), m_pHeight(wvkit::Named(new QLineEdit("0"), "idc_1029"))
{
    connect(&m_runner, &WvJobRunner::Finished, this, [this](WvProcessGUI* loader, int) { OnFrameDrawn(loader); });
    setObjectName("IDD_25007");
    setWindowTitle("Make Animation Frames");
    m_pCount->setReadOnly(true);
    m_pRatio->setRange(kMinRatio, kMaxRatio);
    m_pRatio->setValue(100);
    // Each validator is a child of its edit and is deleted with it.
    for (QLineEdit* edit : {m_pWidth, m_pHeight})
        edit->setValidator(new QIntValidator(0, 100000, edit));

    auto* fileGroup = new QGroupBox(" File ");
    auto* fileLayout = new QVBoxLayout(fileGroup);
    fileLayout->addWidget(new QLabel("Select File :"));
    fileLayout->addWidget(m_pFiles, 1);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(m_pAll);
    countRow->addStretch(1);
    countRow->addWidget(new QLabel("Selected # :"));
    countRow->addWidget(m_pCount);
    fileLayout->addLayout(countRow);
    auto* bandRow = new QFormLayout;
    bandRow->addRow("Band :", m_pBand);
    fileLayout->addLayout(bandRow);
    auto* sizeGroup = new QGroupBox(" Image Size ");
    auto* sizeLayout = new QHBoxLayout(sizeGroup);
    sizeLayout->addWidget(m_pByRatio);
    sizeLayout->addWidget(m_pRatio);
    sizeLayout->addWidget(m_pBySize);
    sizeLayout->addWidget(m_pWidth);
    sizeLayout->addWidget(new QLabel("X"));
    sizeLayout->addWidget(m_pHeight);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileGroup, 1);
    layout->addWidget(sizeGroup);
    QDialogButtonBox* foot =
        wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] {
            // The button does not close the dialog itself; OnAccepted or OnFrameDrawn calls accept
            // when no loader is running any more.
            OnMake();
            return false;
        });
    foot->button(QDialogButtonBox::Ok)->setText("Make");

    connect(m_pFiles, &WvTickList::Counted, this, [this](int n) { m_pCount->setText(QString::number(n)); });
    m_pFiles->ShowAllTickedIn(m_pAll);
    connect(m_pAll, &QCheckBox::clicked, this, [this](bool on) { m_pFiles->SetAllTicks(on, false); });
    connect(m_pByRatio, &QRadioButton::clicked, this, [this] { SetSizeMode(true); });
    connect(m_pBySize, &QRadioButton::clicked, this, [this] { SetSizeMode(false); });
    SetSizeMode(true);

    if (!m_pHeaders)
        return;
    for (int i = 0; i < m_pHeaders->GetCount(); ++i)
        m_pFiles->AddRow(m_pHeaders->GetHeaderName(i));
    WvUIDataHeader* first = m_pHeaders->GetHeader(0);
    if (!first)
        return;
    // The first file's size is the 100 percent that OnAccepted scales by the ratio, and its items
    // name the bands for all files.
    const CSize dim = first->GetMeta()->GetDimSize();
    m_nWidth = dim.cx;
    m_nHeight = dim.cy;
    m_pWidth->setText(QString::number(m_nWidth));
    m_pHeight->setText(QString::number(m_nHeight));
    for (int j = 0; j < first->GetItemCount(); ++j)
        m_pBand->addItem(ToQString(first->GetItemName(j)));
    m_pBand->setCurrentIndex(0);
}

WvUIDlgMakeAnimationFrame::~WvUIDlgMakeAnimationFrame() = default;

void WvUIDlgMakeAnimationFrame::SetSizeMode(bool byRatio)
{
    // Qt does not let the checked radio button of an exclusive pair be unchecked directly. With
    // byRatio false this line therefore changes nothing yet, and checking the other button below
    // moves the mark.
    m_pByRatio->setChecked(byRatio);
    m_pBySize->setChecked(!byRatio);
    m_pRatio->setEnabled(byRatio);
    m_pWidth->setEnabled(!byRatio);
    m_pHeight->setEnabled(!byRatio);
}

// The band name is the one stored when "Make" was last accepted, not the current choice in the
// combo; before that it is empty. The ratio is read live from the spin box.
void WvUIDlgMakeAnimationFrame::GetData(float* ratio, CString* band) const
{
    *ratio = static_cast<float>(m_pRatio->value());
    *band = m_strBand;
}

CString WvUIDlgMakeAnimationFrame::FrameName(int row, const CString& file, const CString& band)
{
    // The row's text from GetThString leads the name, so two files with the same name and band can
    // still be told apart by their rows. File F and band B end it as "-F[B]".
    CString name;
    name.Format("%s-%s[%s]", WvUtil::GetThString(row).GetString(), file.GetString(), band.GetString());
    return name;
}

void WvUIDlgMakeAnimationFrame::SetData(const WvMakeAnimationFrameData& data)
{
    m_pFiles->SetAllTicks(false, true);
    for (int row : data.fileRows)
        if (QListWidgetItem* item = m_pFiles->item(row))
            item->setCheckState(Qt::Checked);
    // Written after the ticks, because a Counted signal raised by them sets this same field.
    m_pCount->setText(QString::number(data.selectedCount));
    m_pBand->setCurrentIndex(data.band);
    // The spin box clamps to its range: 200 becomes 100 and 1 becomes 5.
    m_pRatio->setValue(data.ratio);
    m_pWidth->setText(QString::number(data.width));
    m_pHeight->setText(QString::number(data.height));
    SetSizeMode(data.byRatio);
}

WvMakeAnimationFrameData WvUIDlgMakeAnimationFrame::GetData() const
{
    // Filled by position in the order of the struct's fields. toInt gives 0 for an emptied width
    // or height instead of failing.
    return {m_pFiles->TickedRows(), m_pCount->text().toInt(), m_pBand->currentIndex(), m_pByRatio->isChecked(),
            m_pRatio->value(), m_pWidth->text().toInt(), m_pHeight->text().toInt()};
}

QString WvUIDlgMakeAnimationFrame::Validate(const WvMakeAnimationFrameData& data) const
{
    // The count is the number shown in the edit, which SetData can set apart from the ticks, so
    // both are tested.
    if (data.selectedCount == 0 || data.fileRows.empty())
        return "Select File";
    return {};
}

void WvUIDlgMakeAnimationFrame::ShowMessage(const QString& text)
{
    WvUtil::AfxMessageBox("%s", ToCString(text).GetString());
}

void WvUIDlgMakeAnimationFrame::OnMake()
{
    // A second "Make" during a run is ignored, because OnAccepted would clear the frames already
    // collected. The two pointers are tested here since OnAccepted uses them without a test.
    if (m_runner.IsRunning() || !m_pHeaders || !m_pFrames)
        return;
    // Takes over a ratio that was typed but not yet confirmed, before Commit reads the value.
    m_pRatio->interpretText();
    Commit();
}

bool WvUIDlgMakeAnimationFrame::OnAccepted(const WvMakeAnimationFrameData& data)
{
    // Every frame is drawn at the image's full size, whatever the size setting.
    if (data.byRatio) {
        // Multiplying before dividing matters in whole numbers: 1375 at 50 percent gives 68750 /
        // 100 = 687, while 50 / 100 alone would be 0.
        m_pWidth->setText(QString::number(m_nWidth * data.ratio / 100));
        m_pHeight->setText(QString::number(m_nHeight * data.ratio / 100));
    }
    // The view's earlier frames are dropped here, before any loader has run, so cancelling does
    // not bring them back.
    m_pFrames->clear();
    const int band = data.band;
    m_strBand = m_pHeaders->GetHeader(0)->GetItemName(band);
    for (int row : data.fileRows) {
        WvUIDataHeader* header = m_pHeaders->GetHeader(row);
        // The band is matched by position, not by name: band 2 means the third item of every file,
        // and a file with two items yields null.
        WvObjectTreeItem* item = header && band >= 0 && band < header->GetItemCount() ? header->GetItem(band) : nullptr;
        // A file without the band gets no frame, so it gets no name either.
        if (item == nullptr)
            continue;
        auto loader = std::make_unique<WvProcLoadingImage>(&m_runner);
        loader->SetData({.item = item});
        // Recorded before the loader is queued, since OnFrameDrawn finds the names by this
        // address, and before the move, after which loader.get() would be null.
        m_pending[loader.get()] = {FrameName(row, header->GetMeta()->GetFilename(), item->GetImageName()),
                                   m_pHeaders->GetHeaderName(row), item};
        // One after another under one dialog, in row order.
        if (!m_runner.IsRunning())
            m_runner.ShowProgress({"Making Animation Frame", "Making Animation Frame"});
        m_runner.Enqueue(std::move(loader));
    }
    // If every file was passed over, no Finished signal will come to close the dialog, so it is
    // closed here.
    if (!m_runner.IsRunning())
        accept();
    return true;
}

void WvUIDlgMakeAnimationFrame::OnFrameDrawn(WvProcessGUI* loader)
{
    const auto pending = m_pending.find(loader);
    WvAnimationFrame frame;
    // The frame takes over the image pointer that the loader hands out.
    frame.image.reset(static_cast<WvProcLoadingImage*>(loader)->GetData());
    frame.name = pending->second.name;
    frame.file = pending->second.file;
    frame.item = pending->second.item;
    m_pFrames->push_back(std::move(frame));
    // The names have been copied by now; erasing invalidates the iterator, so it must stay after
    // their last use.
    m_pending.erase(pending);
    if (!m_runner.IsRunning()) {
        m_pending.clear();  // the loaders that could not start
        accept();
    }
}

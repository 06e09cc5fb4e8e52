/*
 * Lets the user pick the file, the band and the ratio at which an image is displayed, and shows
 * the resulting size in pixels. SetFiles has to run before SetData, because it fills the combos in
 * which SetData selects by index. Each change of the ratio leads to ShowSize, which scales the
 * size SetFiles stored. GetData returns rows and numbers only, so the caller resolves them against
 * the same file list.
 */
#include "WvUISetDisplayImage.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvUIDlgProperty.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

WvUISetDisplayImage::WvUISetDisplayImage(QWidget* parent)
    : WvDataDialog(parent), m_pFile(wvkit::Named(new QComboBox, "idc_1018")),
      m_pBand(wvkit::Named(new QComboBox, "idc_1019")), m_pWidth(wvkit::Named(new QLineEdit, "idc_1032")),
      m_pHeight(wvkit::Named(new QLineEdit, "idc_1033")),
      m_pShowFrames(wvkit::Named(new QCheckBox("Show Animation Frame"), "idc_1031")),
      m_pRatio(wvkit::Named(new QSpinBox, "idc_1026"))
{
    setObjectName("IDD_148");
    setWindowTitle("Display Setting");
    m_pWidth->setReadOnly(true);
    m_pHeight->setReadOnly(true);
    m_pRatio->setRange(kMinRatio, kMaxRatio);
    m_pRatio->setValue(100);
    // valueChanged then waits until a typed number is finished: typing 75 does not first report 7.
    // The unfinished text is why interpretText is called on OK and on Enter.
    m_pRatio->setKeyboardTracking(false);
    m_pRatio->installEventFilter(this);

    auto* image = new QGroupBox(" Select Display Image ");
    auto* form = new QFormLayout(image);
    wvkit::AddFormRow(form, "File Name :", m_pFile, {{"idc_1020", "Info...", [this] { OnInfo(); }}});
    form->addRow("Display Band :", m_pBand);
    auto* size = new QGroupBox(" Set Display Size ");
    auto* row = new QHBoxLayout(size);
    row->addWidget(new QLabel("Ratio :"));
    row->addWidget(m_pRatio);
    row->addWidget(new QLabel("%"));
    row->addWidget(new QLabel("("));
    row->addWidget(m_pWidth);
    row->addWidget(new QLabel("X"));
    row->addWidget(m_pHeight);
    row->addWidget(new QLabel(")"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(image);
    layout->addWidget(size);
    layout->addWidget(m_pShowFrames);
    // A ratio typed but not yet taken counts.
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] {
        m_pRatio->interpretText();
        return Commit();
    });
    connect(m_pRatio, &QSpinBox::valueChanged, this, [this] { ShowSize(); });
}

void WvUISetDisplayImage::SetFiles(WvUIDataHeaderManager* files, bool framesExist)
{
    // Kept for OnInfo as well, so the manager must outlive the use of this dialog.
    m_pFiles = files;
    m_pShowFrames->setEnabled(framesExist);
    m_pFile->clear();
    m_pBand->clear();
    // The combos have been emptied already, so after this message both current rows are -1.
    if (!m_pFiles || m_pFiles->GetCount() == 0) {
        WvUtil::AfxMessageBox("%s", "No File List");
        return;
    }
    for (int i = 0; i < m_pFiles->GetCount(); ++i)
        m_pFile->addItem(ToQString(m_pFiles->GetHeaderName(i)));
    // The first file stands for the whole list: its size and band names are used whichever file is
    // selected.
    WvUIDataHeader* first = m_pFiles->GetHeader(0);
    const CSize dim = first->GetMeta()->GetDimSize();
    m_nWidth = dim.cx;
    m_nHeight = dim.cy;
    for (int j = 0; j < first->GetItemCount(); ++j)
        m_pBand->addItem(ToQString(first->GetItemName(j)));
    // Called directly, because the ratio has not changed here and valueChanged would not fire.
    ShowSize();
}

void WvUISetDisplayImage::SetData(const WvSetDisplayImageData& data)
{
    // A ratio outside the range is clamped by the spin box. If the value differs from the present
    // one, valueChanged refreshes the size.
    m_pRatio->setValue(data.ratio);
    m_pFile->setCurrentIndex(data.file);
    m_pBand->setCurrentIndex(data.band);
    m_pShowFrames->setChecked(data.showFrames);
}

WvSetDisplayImageData WvUISetDisplayImage::GetData() const
{
    return {m_pRatio->value(), m_pFile->currentIndex(), m_pBand->currentIndex(), m_pShowFrames->isChecked()};
}

// Accepts everything: the spin box bounds the ratio, and the other values are picks from lists or
// a check box.
QString WvUISetDisplayImage::Validate(const WvSetDisplayImageData&) const { return QString(); }

void WvUISetDisplayImage::ShowSize()
{
    const int ratio = m_pRatio->value();
    // Whole-number arithmetic drops the fraction: 1375 at 33 percent is 45375 / 100 = 453.
    m_pWidth->setText(QString::number(m_nWidth * ratio / 100));
    m_pHeight->setText(QString::number(m_nHeight * ratio / 100));
}

// Enter in the ratio takes the number and goes no further.
bool WvUISetDisplayImage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pRatio && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_pRatio->interpretText();
            // interpretText signals only when the value really changes, so the size is refreshed
            // here in either case.
            ShowSize();
            // Returning true swallows the key; otherwise it could reach the dialog and press its
            // default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void WvUISetDisplayImage::OnInfo()
{
    const int row = m_pFile->currentIndex();
    // Covers both a dialog without files and an empty combo, whose current index is -1; the button
    // then does nothing.
    WvUIDataHeader* header = m_pFiles && row >= 0 ? m_pFiles->GetHeader(row) : nullptr;
    if (header == nullptr)
        return;
    CString title;
    title.Format("File Information - %s", m_pFiles->GetHeaderName(row).GetString());
    WvUIDlgProperty dialog(title, header->GetMeta()->GetDataProperty(), this);
    // Must precede DoModal, which returns only after the dialog has been closed.
    dialog.SetFilesInUse({header->GetFullPath().str()}, m_pFiles->GetFullPaths());
    dialog.DoModal();
}

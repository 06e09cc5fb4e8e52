/*
 * Loads a tree node into a layer window and switches it between a table of values and a
 * worker-drawn picture. SetNode comes first and fills the values, sizes and precision that the
 * other methods read. Commands change the mode, layer or flip state, then either lay out the table
 * again or start a drawing job. The finished job returns through OnLayerDrawn, which swaps in the
 * picture and fits it. StateChanged tells the outside to ask the command rules again.
 */
#include "CNOVUChildView.h"

#include "NOVUDataTreeItem.h"
#include "WvDlgSelectLayer.h"

#include "WvCommonCtrl/CScrollHelper.h"
#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvDC/WvDCMain.h"
#include "WvMask/WvProcLoadingNOVUDataImage.h"
#include "WvDCPaint/WvFontMap.h"
#include "WvUtil/WvArrayTypes.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>

#include <algorithm>

CNOVUChildView::CNOVUChildView(QWidget* parent)
    : WvImageView(100.0f, parent), m_pRunner(std::make_unique<WvJobRunner>(this))
{
    connect(m_pRunner.get(), &WvJobRunner::Finished, this, [this](WvProcessGUI* job, int) { OnLayerDrawn(job); });
    setFrameShape(QFrame::StyledPanel);
}

CNOVUChildView::~CNOVUChildView()
{
    // The worker reads the values and the colour table: it ends first.
    m_pRunner.reset();
    // The item is not owned and keeps its flag after the view is gone, so it must outlive the view
    // for this call.
    if (m_pNode)
        m_pNode->SetOpenFlag(0);
}

void CNOVUChildView::SetNode(NOVUDataTreeItem* node)
{
    // Stored before anything else because LayoutTable and paintEvent do nothing useful while
    // m_pNode is null.
    m_pNode = node;
    if (node == nullptr)
        return;
    if (node->IsData()) {
        if (node->GetNode()->m_nDims == 3)
            m_nLayer = 0;
        long rank = 0, layers = 0, height = 0, width = 0;
        int precision = 0;
        // The returned array is owned here from now on. After a failed read the rank and sizes
        // stay 0, which keeps the zoom, draw and step rules false.
        if (double* values = node->ReadData(rank, layers, height, width, precision)) {
            m_pValues.reset(values);
            m_nRank = rank;
            m_nLayers = layers;
            m_nHeight = height;
            m_nWidth = width;
        }
        m_nPrecision = precision;
        m_bFitAfterLoad = true;
        LayoutTable();
        return;
    }
    // Any node that is not data gets a read-only text box; being a child widget, it is deleted by
    // Qt with the view.
    m_pText = new QPlainTextEdit(this);
    m_pText->setObjectName("IDC_EDIT_ATTRIBUTE");
    m_pText->setReadOnly(true);
    m_pText->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(WvFontFamily("Lucida Console"));
    font.setPixelSize(12);
    m_pText->setFont(font);
    m_pText->setStyleSheet("QPlainTextEdit { color: black; background: white; }");
    CString text;
    node->ReadAttribute(text);
    m_pText->setPlainText(ToQString(text));
    m_pText->setGeometry(rect());
    m_pText->show();
}

void CNOVUChildView::LayoutTable()
{
    if (m_pNode == nullptr || !m_pValues)
        return;
    // A single row is shown as a column: 1 x 500 becomes 500 x 1. The values are contiguous, so no
    // data moves, and a second call finds the height already 500 and leaves it. Export then writes
    // one value a line too.
    if (m_nHeight == 1) {
        m_nHeight = m_nWidth;
        m_nWidth = 1;
    }
    const QSize extent = QFontMetrics(viewport()->font()).size(Qt::TextSingleLine, "0123456789");
    m_nCellWidth = extent.width() + 2;
    m_nCellHeight = extent.height() + 2;
    // The scroll range is the table's only in table mode; while a picture is shown it must not be
    // overwritten. The two extra cells leave room for the header and one spare.
    if (m_nDraw == 0)
        m_pScroll->SetDisplaySize(static_cast<int>((m_nWidth + 2) * m_nCellWidth),
                                  static_cast<int>((m_nHeight + 2) * m_nCellHeight));
    viewport()->update();
}

void CNOVUChildView::Reactivate()
{
    m_bFocus = true;
    if (m_pDrawing)
        SetZoom(m_fZoom, true);
}

void CNOVUChildView::OnDraw()
{
    // The mode changes before the picture exists, so paintEvent goes on showing the table until
    // the first drawing arrives.
    m_nDraw = 1;
    StartLoadingLayer();
}

void CNOVUChildView::OnTable()
{
    m_nDraw = 0;
    LayoutTable();
    emit StateChanged();
}

void CNOVUChildView::OnFlipVertical()
{
    // The worker applies the flip, so a new drawing is needed. CanFlip keeps the command off
    // during a drawing, when StartLoadingLayer would return and leave the flag ahead of the
    // picture.
    m_nFlipVertical = !m_nFlipVertical;
    StartLoadingLayer();
}

void CNOVUChildView::OnFlipHorizontal()
{
    m_nFlipHorizontal = !m_nFlipHorizontal;
    StartLoadingLayer();
}

void CNOVUChildView::SetLayer(int layer)
{
    // Without layers the upper bound would be -1, below the lower one, which std::clamp does not
    // allow. With 12 layers a request for 15 gives 11.
    if (m_nLayers <= 0)
        return;
    m_nLayer = std::clamp(layer, 0, static_cast<int>(m_nLayers - 1));
    if (m_nDraw == 1)
        StartLoadingLayer();
    else
        LayoutTable();
}

void CNOVUChildView::OnGo()
{
    WvDlgSelectLayer dialog(this);
    // The dialog counts from 1 and m_nLayer from 0: layer index 4 is offered as 5, and an answer
    // of 5 goes back as 4.
    dialog.SetRange(1, static_cast<int>(m_nLayers));
    dialog.SetData({m_nLayer + 1});
    if (dialog.exec() == QDialog::Accepted)
        SetLayer(dialog.GetData().layer - 1);
}

void CNOVUChildView::StartLoadingLayer()
{
    // A request during a running drawing is dropped, not queued.
    if (m_pNode == nullptr || IsDrawing())
        return;
    m_pRunner->ShowProgress({"Drawing Image", "Drawing Image"});
    auto job = std::make_unique<WvProcLoadingNOVUDataImage>(m_pRunner.get());
    // The layer count, not the rank: the worker refuses a layer beyond it.
    job->SetData({m_pValues.get(), m_pNode->GetColorTable(), m_nLayers, m_nLayer, m_nHeight, m_nWidth,
                  m_nFlipHorizontal, m_nFlipVertical});
    m_pRunner->Start(std::move(job));
    emit StateChanged();
}

void CNOVUChildView::OnLayerDrawn(WvProcessGUI* job)
{
    {
        wvkit::WaitCursor wait;
        // A load without a picture keeps the previous one and its zoom.
        if (WvDCMain* drawing = static_cast<WvProcLoadingNOVUDataImage*>(job)->GetData()) {
            m_pDrawing.reset(drawing);
            OnZoomFit();
            if (m_nRank == 3)
                emit StatusText(2, QString::asprintf("Layer %d of %ld", m_nLayer + 1, m_nLayers));
        }
    }
    emit StateChanged();
    // Only the first drawing gets this second fit. Being queued, it runs once control is back in
    // the event loop, and Qt drops it if the view is destroyed before.
    if (m_bFitAfterLoad) {
        m_bFitAfterLoad = false;
        QMetaObject::invokeMethod(this, [this] { OnZoomFit(); }, Qt::QueuedConnection);
    }
}

// Larger side plus the margin on both ends: a picture of 800 x 600 with a space value of 20 gives
// 840.
int CNOVUChildView::FitExtent() const
{
    if (!m_pDrawing)
        return 0;
    const CRect r = m_pDrawing->GetRect();
    return std::max(r.Width(), r.Height()) + 2 * m_pDrawing->GetSpaceValue().x;
}

void CNOVUChildView::OnZoomChanged(BOOL)
{
    emit StatusText(1, QString::asprintf("%.2f %c", m_fZoom, '%'));
}

// Skips whole layers to find the start: layer index 2 of 100 x 50 begins at value 10000.
int CNOVUChildView::Export(const CString& path) const
{
    if (!m_pValues || m_nWidth <= 0 || m_nHeight <= 0)
        return 0;
    // The layer on screen, not the first one of the stack.
    const double* layer = m_pValues.get() + static_cast<size_t>(m_nLayer) * m_nWidth * m_nHeight;
    return WvUtil::Export(path, layer, TALV_VARTYPE_DOUBLE,
                          CSize(static_cast<int>(m_nWidth), static_cast<int>(m_nHeight)), ",");
}

void CNOVUChildView::OnExport()
{
    if (!m_pValues || m_nWidth <= 0 || m_nHeight <= 0)
        return;
    QFileDialog dialog(this, QString(), QString(), "txt Files(*.txt);;All Files (*.*)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("txt");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The dialog's own overwrite question is off because MayWriteOutputs below does the checking
    // before anything is written.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const CString path = ToCString(dialog.selectedFiles().first());
    if (!WvUIUtil::MayWriteOutputs({path.str(), {}, {}, m_openFiles ? m_openFiles() : std::vector<std::string>()},
                                   "Export"))
        return;
    // A file that cannot be written is reported by the export itself.
    Export(path);
}

void CNOVUChildView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (m_pNode == nullptr || !m_pNode->IsData()) {
        painter.fillRect(viewport()->rect(), palette().base());
        return;
    }
    if (m_nDraw == 1 && m_pDrawing)
        PaintImage(painter);
    else
        PaintTable(painter);
}

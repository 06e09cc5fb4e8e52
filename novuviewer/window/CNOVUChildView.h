// One layer window's client: a data layer as a table of its values or as a
// colour picture drawn by the layer-drawing worker, with layer stepping
// through a stack, flips, zoom and a text export; any other node as its
// attribute text. The frame's command table calls the command members and
// asks the rules below.
#pragma once

#include "WvCommonCtrl/WvImageView.h"
#include "WvCommonCtrl/WvJobRunner.h"

#include "platform/cstring.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class NOVUDataTreeItem;
class QPagedPaintDevice;
class QPlainTextEdit;
class QPrinter;
class WvDCMain;

class CNOVUChildView : public WvImageView {
    Q_OBJECT
public:
    explicit CNOVUChildView(QWidget* parent = nullptr);
    ~CNOVUChildView() override;

    // Called once: loads a data layer's values or shows another node's text.
    void SetNode(NOVUDataTreeItem* node);
    NOVUDataTreeItem* GetNode() const { return m_pNode; }
    // The main frame's notice that this view's window became the active one.
    void Reactivate();

    // ---- commands ----
    void OnDraw();
    void OnTable();
    void OnFlipVertical();
    void OnFlipHorizontal();
    void OnFirst() { SetLayer(0); }
    void OnLast() { SetLayer(m_nLayers - 1); }
    void OnPrev() { SetLayer(m_nLayer > 0 ? m_nLayer - 1 : 0); }
    void OnNext() { SetLayer(m_nLayer < m_nLayers - 1 ? m_nLayer + 1 : m_nLayers - 1); }
    void OnGo();
    // Asks for a file, then writes the layer shown; never over a file open
    // in the program, and an existing one only when the user says so.
    void OnExport();
    void SetOpenFiles(std::function<std::vector<std::string>()> open) { m_openFiles = std::move(open); }
    // The layer shown as text, one line a row of comma-separated values;
    // nonzero when written. Nothing to write without values.
    int Export(const CString& path) const;
    // Asks for a printer, then prints the picture.
    void OnPrint();
    // The pages onto the printer the print dialog set up; a PDF file never
    // replaces a file open in the program, the one shown included.
    void PrintPages(QPrinter& printer);
    // The picture as large as the page allows with its colour bar under
    // it; nonzero when printed. Nothing to print without a picture.
    int Print(QPagedPaintDevice& device);

    // ---- enabled rules ----
    bool IsDrawing() const { return m_pRunner->IsRunning(); }
    bool CanZoom() const { return m_nRank > 1 && m_nDraw == 1; }
    bool CanPrint() const { return m_nDraw == 1 && m_pDrawing != nullptr; }
    bool CanDraw() const { return m_nRank >= 2 && m_nDraw == 0 && !IsDrawing(); }
    bool CanFlip() const { return CanZoom() && !IsDrawing(); }
    bool CanStepDown() const { return m_nRank == 3 && m_nLayer > 0 && !IsDrawing(); }
    bool CanStepUp() const { return m_nRank == 3 && m_nLayer < m_nLayers - 1 && !IsDrawing(); }
    bool CanGo() const { return m_nRank == 3 && !IsDrawing(); }
    bool IsFlipVertical() const { return m_nFlipVertical != 0; }
    bool IsFlipHorizontal() const { return m_nFlipHorizontal != 0; }

    // ---- what is shown ----
    int GetDrawFlag() const { return m_nDraw; }
    int GetCurrentLayer() const { return m_nLayer; }
    long GetLayerCount() const { return m_nLayers; }
    long GetRank() const { return m_nRank; }
    long GetWidth() const { return m_nWidth; }
    long GetHeight() const { return m_nHeight; }
    const WvDCMain* GetDrawingSurface() const { return m_pDrawing.get(); }
    QPlainTextEdit* GetTextBox() const { return m_pText; }
    QSize GetCellSize() const { return QSize(m_nCellWidth, m_nCellHeight); }

signals:
    // WM_SET_STATUS_TEXT: pane 1 the zoom, pane 2 the layer.
    void StatusText(int pane, const QString& text);
    // A drawing started or ended, so commands change state.
    void StateChanged();

protected:
    // Only a drawn picture zooms.
    WvDCMain* Picture() const override { return m_pDrawing.get(); }
    // The larger side of the picture with its margins.
    int FitExtent() const override;
    // The status bar's zoom pane.
    void OnZoomChanged(BOOL synchronise) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void SetLayer(int layer);
    void StartLoadingLayer();
    void OnLayerDrawn(WvProcessGUI* job);
    void LayoutTable();
    void PaintTable(QPainter& painter);
    void PaintImage(QPainter& painter);

    bool m_bFocus = false;
    std::unique_ptr<WvDCMain> m_pDrawing;
    NOVUDataTreeItem* m_pNode = nullptr;
    QPlainTextEdit* m_pText = nullptr;
    // At most one drawing a view runs; it ends before the view goes.
    std::unique_ptr<WvJobRunner> m_pRunner;
    std::unique_ptr<double[]> m_pValues;
    std::function<std::vector<std::string>()> m_openFiles;
    int m_nPrecision = 0;
    long m_nRank = 0;
    long m_nLayers = 0;
    long m_nHeight = 0;
    long m_nWidth = 0;
    int m_nLayer = 0;
    int m_nDraw = 0;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    int m_nFlipVertical = 0;
    int m_nFlipHorizontal = 0;
    bool m_bFitAfterLoad = false;
};

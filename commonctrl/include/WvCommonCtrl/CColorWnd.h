// The palette a colour picker opens: 40 named colours in 8 columns, an
// optional default box above them and an optional custom box below that
// opens the colour dialog. The mouse and the arrow keys move the current
// cell, Enter, Space or a click choose, Escape or a click outside cancel.
// It closes and deletes itself when the selection ends.
#pragma once

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/wintypes.h"

#include <QWidget>

class CColorPicker;
class WvPainter;

class CColorWnd : public QWidget {
    Q_OBJECT

public:
    // Cells other than the colours.
    static constexpr int kDefaultBox = -3;
    static constexpr int kCustomBox = -2;
    static constexpr int kNoCell = -1;
    static constexpr int kColourCount = 40;
    static constexpr int kColumns = 8;

    // Opens at screenPoint (moved to stay on the screen, above the picker
    // when there is no room below) with initial marked as chosen.
    CColorWnd(QPoint screenPoint, COLORREF initial, CColorPicker* picker, const CString& defaultText,
              const CString& customText);
    ~CColorWnd() override;

    static COLORREF GetColour(int cell);
    static const char* GetColourName(int cell);

    int GetCurrentCell() const { return m_nCurrentSel; }
    int GetChosenCell() const { return m_nChosenColourSel; }
    // A cell's rectangle in the palette's coordinates; empty for no cell.
    CRect GetCellRect(int cell) const;

signals:
    void SelChange(COLORREF colour);
    void SelEndOK(COLORREF colour);
    void SelEndCancel(COLORREF colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    enum class End { OK, Cancel };

    void SetWindowSize(QPoint screenPoint, int pickerHeight);
    int CellAt(QPoint pos) const;
    void ChangeSelection(int cell);
    void EndSelection(End end);
    // The cell an arrow key leads to from the current one.
    int NextCell(int key) const;
    void DrawCell(WvPainter* dc, int cell);

    CColorPicker* m_pParent;
    CString m_strDefaultText;
    CString m_strCustomText;
    COLORREF m_crInitialColour;
    COLORREF m_crColour;
    int m_nRows;
    int m_nBoxSize = 18;
    int m_nMargin = 2;
    int m_nCurrentSel = kNoCell;
    int m_nChosenColourSel = kNoCell;
    CRect m_DefaultTextRect;
    CRect m_CustomTextRect;
    bool m_bChildWindowVisible = false;
    bool m_bEnded = false;
};

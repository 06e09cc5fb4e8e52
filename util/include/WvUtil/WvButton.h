// Owner-drawn button that shows a sample with a caption: a marker box, a
// line in a pen style, or a block of colour. Clicking does not change its
// check; the owner sets it.
#pragma once

#include "WvUtil/WvLineShape.h"

#include "platform/afx.h"
#include "platform/wintypes.h"

#include <QPushButton>

class WvPainter;

class WvButton : public QPushButton {
    Q_OBJECT

public:
    // Sample types.
    static constexpr int Marker = 0;
    static constexpr int Line = 1;
    static constexpr int Colour = 2;

    explicit WvButton(QWidget* parent = nullptr);
    ~WvButton() override;

    // SetType, SetCheck, SetLnColor, SetBgColor, SetText, in this order.
    void Init(int type, CString text, COLORREF lineColour, COLORREF backColour, int check);

    // These store the value only; the next paint shows it.
    void SetType(int type) { m_type = type; }
    void SetText(CString text) { m_text = text; }
    void SetLnColor(COLORREF colour) { m_lineColour = colour; }
    void SetBgColor(COLORREF colour) { m_backColour = colour; }
    void SetThick(int thickness) { m_thickness = thickness; }
    // Style, thickness and colours of the shape (not its label).
    void SetStyle(const WvLineShape& shape);

    // These redraw.
    void SetStyle(int style);
    void SetCheck(int check);

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;
    // item: the button's rectangle, right and bottom edges exclusive.
    void DrawItem(WvPainter& dc, const CRect& item, bool disabled, bool pressed) const;

private:
    int m_type = Line;
    COLORREF m_lineColour = RGB(0, 0, 0);
    COLORREF m_backColour = RGB(255, 255, 255);
    int m_thickness = 1;
    int m_style = PS_SOLID;
    int m_check = 0;
    CString m_text;
};

// The colour button of the dialogs: a swatch of the current colour beside
// a drop-down arrow. A click opens the palette (CColorWnd) below it; what
// the user does there comes back as the signals below, in the order the
// dialogs rely on (CloseUp before SelEndOK or SelEndCancel).
#pragma once

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/wintypes.h"

#include <QPointer>
#include <QPushButton>

class CColorWnd;
class WvPainter;

// The colour of the palette's default box ("Auto Selection").
constexpr COLORREF CLR_DEFAULT = 0xFF000000;
// No colour set yet.
constexpr COLORREF CLR_NONE_SET = 0xFFFFFFFF;

// Which colour the picker picks.
constexpr UINT CP_MODE_TEXT = 1;
constexpr UINT CP_MODE_BK = 2;

class CColorPicker : public QPushButton {
    Q_OBJECT

public:
    explicit CColorPicker(QWidget* parent = nullptr);
    ~CColorPicker() override;

    // The text colour in text mode, else the background colour.
    void SetColor(COLORREF colour);
    COLORREF GetColor() const;
    void SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_crColourBk; }
    void SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_crColourText; }

    // A null text or "" leaves the palette without that box.
    void SetDefaultText(const char* text);
    void SetCustomText(const char* text);
    // Whether the button follows the colour under the cursor while the
    // palette is open.
    void SetTrackSelection(BOOL track) { m_bTrackSelection = track; }
    BOOL GetTrackSelection() const { return m_bTrackSelection; }
    void SetSelectionMode(UINT mode) { m_nSelectionMode = mode; }
    UINT GetSelectionMode() const { return m_nSelectionMode; }
    void SetShape(int shape) { m_nShape = shape; }

    // The open palette; null while none is.
    CColorWnd* GetPopup() const { return m_pPopup; }
    // The drop-down arrow in the button's coordinates.
    CRect GetArrowRect() const;

    QSize sizeHint() const override;
    // A swatch and its arrow are all it must show.
    QSize minimumSizeHint() const override;

signals:
    // The colour under the cursor changed while the palette is open.
    void SelChange(COLORREF colour);
    // The palette opened with this colour.
    void DropDown(COLORREF colour);
    // The palette closed.
    void CloseUp(COLORREF colour);
    // A colour was chosen; CLR_DEFAULT for the default box.
    void SelEndOK(COLORREF colour);
    // The choice was cancelled; the colour at opening.
    void SelEndCancel(COLORREF colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Draws the button onto dc: the sunken frame, the swatch and its text,
    // the arrow.
    virtual void DrawItem(WvPainter* dc, const CRect& item, bool selected, bool disabled);

private:
    void OnClicked();
    void OnPopupSelChange(COLORREF colour);
    void OnPopupSelEndOK(COLORREF colour);
    void OnPopupSelEndCancel(COLORREF colour);

    BOOL m_bTrackSelection = FALSE;
    COLORREF m_crColourBk = CLR_NONE_SET;
    COLORREF m_crColourText;
    UINT m_nSelectionMode = CP_MODE_BK;
    CString m_strDefaultText = "Auto Selection";
    CString m_strCustomText = "Select Other Color";
    int m_nShape = 1;
    QPointer<CColorWnd> m_pPopup;
};

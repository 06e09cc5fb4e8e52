// A combo of the installed font faces, each drawn in its own face beside
// its name (or alone, by the preview style), TrueType faces marked.
#pragma once

#include "WvCommonCtrl/WvOwnerDraw.h"
#include "WvUtil/WvComboBoxEx.h"

#include "platform/cstring.h"
#include "platform/geometry.h"

#include <QPixmap>

class QFont;
class WvPainter;

// Item data bit of a scalable (TrueType-like) face.
constexpr int TRUETYPE_FONTTYPE = 0x0004;

class CFontPreviewCombo : public WvComboBoxEx {
    Q_OBJECT

public:
    enum PreviewStyle {
        NAME_ONLY = 0,         // the face name in its own face
        NAME_GUI_FONT = 1,     // the face name in the dialog font
        NAME_THEN_SAMPLE = 2,  // the name, then the sample in the face
        SAMPLE_THEN_NAME = 3,  // the sample in the face, then the name
        SAMPLE_ONLY = 4,       // the sample alone, in the face
    };

    explicit CFontPreviewCombo(QWidget* parent = nullptr);
    ~CFontPreviewCombo() override;

    // Fills the list with every installed face and selects the first.
    void Init();
    void SetPreviewStyle(int style) { m_nStyle = style; }
    int GetPreviewStyle() const { return m_nStyle; }
    void SetSampleText(const CString& text) { m_strSample = text; }

    // The entry's height: its face's cell height + 4. Widens the widest
    // name and sample as it goes.
    virtual int MeasureItem(int index);
    virtual void DrawItem(WvPainter* dc, const CRect& item, int index, UINT state);

    // The list's width when it drops down.
    int DropDownWidth() const;
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont ItemFont(int index) const;

    int m_nStyle = NAME_THEN_SAMPLE;
    int m_nFontHeight = 16;
    int m_nMaxNameWidth = 0;
    int m_nMaxSampleWidth = 0;
    CString m_strSample = "abcdeABCDE";
    COLORREF m_clrSample = 60;
    QPixmap m_trueType;
};

// Combo boxes that pick a drawing attribute: each entry is a text with an
// int value as item data, drawn by the combo itself in the list and in the
// closed box. CLineStyleCombo shows pen styles as line samples,
// CLineThicknessCombo widths as lines with "<n> pixel", CFontSizeCombo
// font sizes as numbers. Each starts from its table with InitializeDefault.
#pragma once

#include "WvCommonCtrl/WvOwnerDraw.h"
#include "WvUtil/WvComboBoxEx.h"

#include "platform/cstring.h"
#include "platform/geometry.h"

#include <span>

class WvPainter;

class WvStyleCombo : public WvComboBoxEx {
    Q_OBJECT

public:
    struct Row {
        int value;
        const char* name;
    };

    ~WvStyleCombo() override;

    // Empties the list and adds the table's rows in order.
    void InitializeDefault();
    // The new entry's index.
    int AddValue(const char* text, int value);
    // Deletes the first entry with that value, or whose text equals text
    // ignoring case; false when none was deleted.
    bool RemoveValue(int value);
    bool RemoveValue(const char* text);
    // Selects the first entry with that value or text (ignoring case);
    // nothing changes when none has it.
    void SetSelectedValue(int value);
    void SetSelectedName(const char* text);
    // The selected entry's value; the combo's default value when nothing
    // is selected.
    int GetSelectedValue() const;
    // The selected entry's text; empty when nothing is selected.
    CString GetSelectedName() const;
    int GetDefaultValue() const { return m_nDefault; }

    // Draws entry index (-1: none) in item with the ODS_* state.
    void DrawItem(WvPainter* dc, const CRect& item, int index, UINT state);

protected:
    WvStyleCombo(std::span<const Row> table, int defaultValue, QWidget* parent);
    // Draws a value inside the entry (shrunk by 2 on every side).
    virtual void DrawValue(WvPainter* dc, const CRect& item, CRect inner, int value) = 0;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int FindName(const char* text) const;

    std::span<const Row> m_table;
    int m_nDefault;
};

// Pen styles 0 to 4: solid, dash, dot, dash-dot, dash-dot-dot.
class CLineStyleCombo : public WvStyleCombo {
    Q_OBJECT
public:
    explicit CLineStyleCombo(QWidget* parent = nullptr);

protected:
    void DrawValue(WvPainter* dc, const CRect& item, CRect inner, int value) override;
};

// Line widths 1 to 10 pixels.
class CLineThicknessCombo : public WvStyleCombo {
    Q_OBJECT
public:
    explicit CLineThicknessCombo(QWidget* parent = nullptr);

protected:
    void DrawValue(WvPainter* dc, const CRect& item, CRect inner, int value) override;
};

// Font sizes 7 to 38.
class CFontSizeCombo : public WvStyleCombo {
    Q_OBJECT
public:
    explicit CFontSizeCombo(QWidget* parent = nullptr);

protected:
    void DrawValue(WvPainter* dc, const CRect& item, CRect inner, int value) override;
};

// Dialog data exchange of a combo by name or by value: saving reads the
// selection, loading selects.
void DDX_ColorPicker(bool save, WvStyleCombo& combo, CString& name);
void DDX_ColorPicker(bool save, WvStyleCombo& combo, int& value);

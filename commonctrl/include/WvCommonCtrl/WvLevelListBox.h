// List boxes of level styles, always in descending order of level (the
// order in which contours and current vectors look their styles up). Each
// row shows the style's colour, a line sample in its pen style, the level
// and the label. Row i is style i of the list record the box owns.
//
// CListBoxWCV holds current-vector styles, CListBoxContour contour styles.
#pragma once

#include "WvCommonCtrl/WvOwnerDraw.h"
#include "WvParm/WvDataParmContour.h"
#include "WvParm/WvDataParmWCVList.h"

#include "platform/cstring.h"
#include "platform/geometry.h"

#include <QListWidget>

class WvPainter;

// What a list box answers for a row it does not have.
constexpr int LB_ERR = -1;

class WvLevelListBox : public QListWidget {
public:
    ~WvLevelListBox() override;

    // Repaints; the drawing itself does not depend on these values.
    void SetDraw(int draw);
    void SetFill(int fill);
    void SetFormat(const CString& format, float number);

    // The height of a row.
    int MeasureItem() const;
    // Draws row (-1: nothing) into item with the ODS_* state.
    void DrawItem(WvPainter* dc, const CRect& item, int row, UINT state) const;

protected:
    explicit WvLevelListBox(QWidget* parent);
    virtual const WvLevelStyle* StyleAt(int row) const = 0;
    // Adds an empty row at row (appending past the end) and selects it.
    void InsertRow(int row);

    int m_nFill = 0;
    CString m_strFormat;
    float m_fFormat = 0.0f;
};

template <class Style, class Record>
class WvLevelListBoxT : public WvLevelListBox {
public:
    explicit WvLevelListBoxT(QWidget* parent = nullptr) : WvLevelListBox(parent) {}

    // Inserts a copy at its place in descending order, after any equal
    // levels; selects it and returns its row.
    int AddItem(const Style& style)
    {
        for (int row = 0; row < m_list.GetCount(); ++row)
            if (m_list.GetParameter(row)->m_fLevel < style.m_fLevel)
                return InsertItem(row, style);
        m_list.AddParameter(style);
        InsertRow(m_list.GetCount() - 1);
        return m_list.GetCount() - 1;
    }
    // Inserts a copy before row (appending past the end); selects it and
    // returns its row.
    int InsertItem(int row, const Style& style)
    {
        if (!m_list.InsertParameter(row, style)) {
            m_list.AddParameter(style);
            row = m_list.GetCount() - 1;
        }
        InsertRow(row);
        return row;
    }
    // The rows left, or LB_ERR for a row the box does not have.
    int RemoveItem(int row)
    {
        if (!m_list.DeleteParameter(row))
            return LB_ERR;
        delete takeItem(row);
        return count();
    }
    void RemoveAllItem()
    {
        m_list.ClearList();
        clear();
    }
    // The stored style of row; null when there is none.
    Style* GetItem(int row) const { return m_list.GetParameter(row); }
    // Puts a row whose level was changed in place back in order; its new
    // row, 0 when the row has no style.
    int Sort(int row)
    {
        const Style* stored = GetItem(row);
        if (stored == nullptr)
            return 0;
        const Style copy = *stored;
        RemoveItem(row);
        return AddItem(copy);
    }
    // FALSE (values untouched) when the list is empty; else the first and
    // last rows' levels.
    BOOL GetMinMax(float& minimum, float& maximum) const
    {
        if (m_list.GetCount() == 0)
            return FALSE;
        maximum = m_list.GetParameter(0)->m_fLevel;
        minimum = m_list.GetParameter(m_list.GetCount() - 1)->m_fLevel;
        return TRUE;
    }
    Record* GetList() { return &m_list; }

protected:
    const WvLevelStyle* StyleAt(int row) const override { return GetItem(row); }

private:
    Record m_list{1};
};

class CListBoxWCV : public WvLevelListBoxT<WvWCVStyle, WvDataParmWCVList> {
public:
    using WvLevelListBoxT::WvLevelListBoxT;
};

class CListBoxContour : public WvLevelListBoxT<WvContourStyle, WvDataParmContour> {
public:
    using WvLevelListBoxT::WvLevelListBoxT;
};

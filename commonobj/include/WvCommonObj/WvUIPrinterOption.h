// What a printed image page shows besides the image: page margins (mm),
// the logo flag and eight caption items (name, value from the product
// file, on/off). Copied by value.
#pragma once

#include <platform/afx.h>

class WvObjectHDFMeta;

class WvUIPrinterOption
{
public:
    static constexpr int kItemCount = 8;

    WvUIPrinterOption();

    int GetMarginLeft() const { return m_marginLeft; }
    int GetMarginTop() const { return m_marginTop; }
    int GetMarginRight() const { return m_marginRight; }
    int GetMarginBottom() const { return m_marginBottom; }
    void SetMarginLeft(int mm) { m_marginLeft = mm; }
    void SetMarginTop(int mm) { m_marginTop = mm; }
    void SetMarginRight(int mm) { m_marginRight = mm; }
    void SetMarginBottom(int mm) { m_marginBottom = mm; }
    BOOL IsPrintLogo() const { return m_printLogo; }
    void SetPrintLogo(BOOL on) { m_printLogo = on; }

    int GetPrintItemCount() const { return m_itemCount; }
    BOOL SetPrint(int item, BOOL on);
    BOOL IsPrint(int item) const;
    int GetPrintItem(int item) const;
    CString GetPrintItemName(int item) const;
    CString GetPrintItemValue(int item) const;
    // The eight values from the opened file and the image index.
    void SetItemValues(WvObjectHDFMeta* file, int image);

protected:
    void InitPrintItem();

private:
    bool IsItem(int item) const { return item >= 0 && item < m_itemCount; }

    int32_t m_marginLeft = 10;
    int32_t m_marginTop = 15;
    int32_t m_marginRight = 10;
    int32_t m_marginBottom = 15;
    BOOL m_printLogo = 0;
    int32_t m_itemCount = kItemCount;
    BOOL m_print[kItemCount] = {};
    int32_t m_ids[kItemCount] = {};
    CString m_names[kItemCount];
    CString m_values[kItemCount];
};

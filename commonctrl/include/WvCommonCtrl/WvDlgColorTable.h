// The process's one list of colour tables, read from TALV_color.ini when a
// program starts and deleted when it ends; every image item takes its
// colour table from it by image name. The "Color scale" dialog edits one
// table of that list in place against the histogram of the image shown:
// every change is the list's at once, whatever button closes the dialog;
// "Save" writes the list to its file and "Restore" reads it back.
//
// An image window's "Color Scale" command:
//   WvDlgColorTable dlg(this);
//   float* values = item->LoadData(...);           // the whole image
//   if (dlg.Init(options, item, values, width * height, item->GetImageName())) {
//       dlg.SetScaleInfo(item->IsShowScale(), helper->IsFixScale(), helper->GetScaleSize());
//       if (dlg.exec() == QDialog::Accepted) { item->SetColorTable(*dlg.GetCurColorTable()); ... }
//   }
//   item->UnLoadData(...);
#pragma once

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/wintypes.h"

#include <QDialog>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class WvComboBoxEx;
class WvDataHistogram;
class WvDataParmColorTable;
class WvDCHistogram;
class WvDlgColorTable;
class WvObjectTreeItem;
class WvParmColorTable;
class WvUITALVOption;

// The 256-pixel colour bar of a table: column i in palette colour i.
class WvStaticColorTable : public QWidget {
    Q_OBJECT

public:
    explicit WvStaticColorTable(QWidget* parent = nullptr);
    ~WvStaticColorTable() override;

    // Neither is owned.
    void Init(WvDlgColorTable* dialog, WvParmColorTable* table);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    WvDlgColorTable* m_pDialog = nullptr;
    WvParmColorTable* m_pTable = nullptr;
};

class WvDlgColorTable : public QDialog {
    Q_OBJECT

public:
    // Replaces the list by one read from iniPath; the list stays set (with
    // the built-in tables) even when the file cannot be read, and the
    // result says whether it was.
    static int CreateColorTable(CString iniPath);
    // The list, or null before CreateColorTable and after DestroyColorTable.
    static WvDataParmColorTable* GetColorTable() { return ms_pColTable; }
    static void DestroyColorTable();

    static constexpr int kBins = 256;

    explicit WvDlgColorTable(QWidget* parent = nullptr);
    ~WvDlgColorTable() override;

    // FALSE without the list or an item; else TRUE when the list has a
    // table for productName. The values (count of them) stay the caller's
    // and must outlive the dialog; options gives the colour-table folder.
    BOOL Init(WvUITALVOption* options, WvObjectTreeItem* item, float* values, int count, CString productName);
    void SetScaleInfo(BOOL show, BOOL fix, CSize size);
    BOOL IsShowScale() const { return m_bShowScale; }
    BOOL IsFixScale() const { return m_bFixScale; }
    CSize GetScaleSize() const { return CSize(static_cast<int>(m_nScaleWidth), static_cast<int>(m_nScaleHeight)); }
    // A table of the list; valid until the list changes.
    WvParmColorTable* GetCurColorTable() const { return m_pCurTable; }
    CString GetColorTablePath() const { return m_strColorTablePath; }
    // The files open in the program, which Export refuses to replace.
    void SetOpenFiles(std::vector<std::string> files) { m_openFiles = std::move(files); }
    void SetColorTablePath(CString path) { m_strColorTablePath = path; }

    // The histogram of the values over the range of the fields (or their
    // own with "Auto Range"); FALSE with its message for a bad range.
    BOOL ApplyAutoRange();
    void DrawGraph();
    // The bin's and the palette entry's texts and the swatch, index 0..255.
    void UpdateColorTableInfo(int index);
    void UpdateColorTableCtrl();
    void ApplyFillvalue();
    void ApplyColorSection();
    void ApplyColorIndex();
    void InitColorComboBox(WvParmColorTable* current);
    // log10(value), or fallback when that is not a finite number.
    static float origin2log(float value, float fallback);
    // The colour dialog preset to the colour; IDOK with the choice, else IDCANCEL.
    int ShowColorDialog(BYTE& red, BYTE& green, BYTE& blue);

    // The drawn histogram, empty before the first; for the view and tests.
    const QImage& GetHistogramImage() const;
    WvDataHistogram* GetHistogram() const { return m_pHistogram.get(); }

    // The histogram's place; mouse positions over it are bins.
    static constexpr int kHistogramWidth = 256;
    static constexpr int kHistogramHeight = 100;

protected:
    void showEvent(QShowEvent* event) override;

private:
    class HistogramView;
    friend class HistogramView;

    void BuildControls();
    // TRUE: the fields into the members (first bad field: its message,
    // focus, FALSE); FALSE: the members into the fields.
    BOOL UpdateData(BOOL saveAndValidate);
    void OnInitDialog();
    void OnCbnSelchangeColorTable();
    void OnBnClickedAutoRange();
    void OnBnClickedShowColorbar();
    void OnHistogramClick(int x, bool left);
    void OnIndexChosen(int which);
    void PickColour(int which);
    void OnCopySource();
    void OnReverse();
    void OnSave();
    void OnRestore();
    void OnExport();
    void OnImport();
    void OnOK();
    // The list's table at the selected row of the table combo, null when none.
    int SelectedTableIndex() const;
    // After the list was read again: the table at index (the first when it
    // has none), refilled as after a choice.
    void Refill(int index);

    static WvDataParmColorTable* ms_pColTable;

    std::vector<std::string> m_openFiles;

    float* m_pValues = nullptr;
    int m_nCount = 0;
    std::unique_ptr<WvDataHistogram> m_pHistogram;
    std::unique_ptr<WvDCHistogram> m_pGraph;
    WvUITALVOption* m_pOption = nullptr;
    WvObjectTreeItem* m_pItem = nullptr;
    CString m_strColorTablePath;
    WvParmColorTable* m_pCurTable = nullptr;
    COLORREF m_swatchColour = RGB(255, 255, 255);

    // Index, section start and section end colours, red, green, blue.
    BYTE m_colour[3][3] = {};
    BOOL m_bLogScale = FALSE;
    BOOL m_bAutoRange = TRUE;
    float m_fMin = 0.0f;
    float m_fMax = 0.0f;
    float m_fFillValue = -999.0f;
    BYTE m_fillColour[3] = {};
    BOOL m_bShowScale = FALSE;
    BOOL m_bFixScale = FALSE;
    UINT m_nScaleWidth = 600;
    UINT m_nScaleHeight = 30;
    BOOL m_bStarted = FALSE;

    WvComboBoxEx* m_ctrlTable = nullptr;
    WvComboBoxEx* m_ctrlCopy = nullptr;
    WvComboBoxEx* m_ctrlIndex[3] = {};  // index, section start, section end
    QLineEdit* m_editColour[3][3] = {};
    QLineEdit* m_editFill = nullptr;
    QLineEdit* m_editFillColour[3] = {};
    QLineEdit* m_editMin = nullptr;
    QLineEdit* m_editMax = nullptr;
    QLineEdit* m_editWidth = nullptr;
    QLineEdit* m_editHeight = nullptr;
    QCheckBox* m_checkLog = nullptr;
    QCheckBox* m_checkAuto = nullptr;
    QCheckBox* m_checkShow = nullptr;
    QCheckBox* m_checkFix = nullptr;
    QLabel* m_histogramText = nullptr;
    QLabel* m_colourText = nullptr;
    QWidget* m_swatch = nullptr;
    QWidget* m_histogramView = nullptr;
    WvStaticColorTable* m_colorBar = nullptr;
};

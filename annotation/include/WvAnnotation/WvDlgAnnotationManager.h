// "Annotation Manager": the annotations of one image as rows, topmost
// first, with their properties, region analysis, order, removal, copy to
// another image and export to and import from annotation-list files.
//
// The dialog works on copies (the working list, which never shrinks while
// it is open; a row carries its annotation's index there). Apply rewrites
// the caller's list from the rows, last row first, so the first row is
// drawn on top; Cancel leaves it untouched.
#pragma once

#include "platform/afx.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QPushButton;
class WvDataParmAnnotation;
class WvListCtrl;
class WvObjectTreeItem;
class WvParmAnnotation;
class WvUIDataHeaderManager;

class WvDlgAnnotationManager : public QDialog {
public:
    // None is owned.
    WvDlgAnnotationManager(WvObjectTreeItem* item, WvDataParmAnnotation* list, WvUIDataHeaderManager* headers,
                           QWidget* parent = nullptr);
    ~WvDlgAnnotationManager() override;

    // The checked rows' annotations into path; the message says how it went.
    void ExportTo(const CString& path);
    // The file's annotations as new last rows, or "Read annotation failed".
    void ImportFrom(const CString& path);
    // The working annotation a row shows; null for no such row.
    WvParmAnnotation* RowAnnotation(int row) const;

    void accept() override;

private:
    void InitControls();
    void SetData();
    void GetData();
    void InsertItem(int index, int row);
    void UpdateItem(int row);
    // Copies of the checked rows' annotations, in row order.
    std::vector<const WvParmAnnotation*> GetCheckedAnnotation() const;
    int SelectedRow() const;
    void SelectRow(int row);

    void OnBnClickedBtnProperty();
    void OnBnClickedBtnAnalysis();
    void OnBnClickedBtnAnoImport();
    void OnBnClickedBtnAnoExport();
    void OnBnClickedBtnCopy();
    void OnBnClickedBtnAnoRemove();
    void OnBnClickedBtnUp();
    void OnBnClickedBtnDown();
    void OnBnClickedChkSelectall();
    void OnNMClickLstAnnotation();
    void Move(int step);

    WvDataParmAnnotation* m_pSource;
    std::vector<std::unique_ptr<WvParmAnnotation>> m_working;
    WvObjectTreeItem* m_pItem;
    WvUIDataHeaderManager* m_pHeaders;
    WvListCtrl* m_list;
    QCheckBox* m_checkAll;
    QPushButton* m_btnAnalysis;
};

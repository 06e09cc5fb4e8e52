// "Copy Annotation Entity": adds copies of a list of annotations to another
// loaded image of an opened file. The target image is not redrawn here.
#pragma once

#include <QDialog>

class WvComboBoxEx;
class WvDataParmAnnotation;
class WvObjectTreeItem;
class WvUIDataHeaderManager;

class WvDlgAnnotationCopy : public QDialog {
public:
    // None is owned.
    WvDlgAnnotationCopy(WvObjectTreeItem* source, WvDataParmAnnotation* list, WvUIDataHeaderManager* headers,
                        QWidget* parent = nullptr);
    ~WvDlgAnnotationCopy() override;

    // "No Image is selected/opened." without a target image.
    void accept() override;

private:
    void FillImages();

    WvObjectTreeItem* m_pSource;
    WvDataParmAnnotation* m_pList;
    WvUIDataHeaderManager* m_pHeaders;
    WvComboBoxEx* m_comboDataSet;
    WvComboBoxEx* m_comboImage;
};

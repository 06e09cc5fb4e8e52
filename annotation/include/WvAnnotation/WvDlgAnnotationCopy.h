// "Copy Annotation Entity": adds copies of a list of annotations to another
// loaded image of an opened file. The target image is not redrawn here.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

class WvComboBoxEx;
class WvDataParmAnnotation;
class WvObjectTreeItem;
class WvUIDataHeaderManager;

// The image chosen to take the copies; null when none is.
struct WvAnnotationCopyData {
    WvObjectTreeItem* target = nullptr;
};

class WvDlgAnnotationCopy : public WvDataDialog<WvAnnotationCopyData> {
public:
    // None is owned.
    WvDlgAnnotationCopy(WvObjectTreeItem* source, WvDataParmAnnotation* list, WvUIDataHeaderManager* headers,
                        QWidget* parent = nullptr);
    ~WvDlgAnnotationCopy() override;

    // OK's body, which owners also call.
    void accept() override;

    void SetData(const WvAnnotationCopyData& data) override;
    WvAnnotationCopyData GetData() const override;
    // "No Image is selected/opened." without a target image.
    QString Validate(const WvAnnotationCopyData& data) const override;

private:
    void FillImages();
    void ShowMessage(const QString& text) override;
    bool OnAccepted(const WvAnnotationCopyData& data) override;

    WvObjectTreeItem* m_pSource;
    WvDataParmAnnotation* m_pList;
    WvUIDataHeaderManager* m_pHeaders;
    WvComboBoxEx* m_comboDataSet;
    WvComboBoxEx* m_comboImage;
};

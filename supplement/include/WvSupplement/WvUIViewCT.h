// The composite-time page: shows the save folder, the maximum number of
// images and the background value of its record; "..." chooses the save
// folder, which the record takes.
#pragma once

#include "WvSupplement/CTreePropertyPage.h"

#include <memory>

class QLineEdit;
class WvDataParmCT;

class WvUIViewCT : public CTreePropertyPage {
    Q_OBJECT
public:
    explicit WvUIViewCT(QWidget* parent = nullptr);
    ~WvUIViewCT() override;

    void SetParameter(std::unique_ptr<WvDataParmCT> record);
    WvDataParmCT* GetParameter() const { return m_record.get(); }

    void OnInitDialog() override;
    void OnBrowse();

private:
    std::unique_ptr<WvDataParmCT> m_record;
    QLineEdit* m_path = nullptr;
    QLineEdit* m_maxImages = nullptr;
    QLineEdit* m_background = nullptr;
};

// "Select Band": which bands of the current product family take part in
// the spectral profiles. OK writes the ticks into the file's draw flags.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class WvObjectHDFMeta;

// One tick per band, in the list's order.
struct WvSpectralBandData {
    std::vector<bool> ticked;
};

class WvUIDlgSpectralBandSelect : public WvDataDialog<WvSpectralBandData> {
public:
    // The file is not owned; bands are its image indexes.
    WvUIDlgSpectralBandSelect(WvObjectHDFMeta* meta, const std::vector<int>& bands, QWidget* parent = nullptr);
    ~WvUIDlgSpectralBandSelect() override;

    void SetData(const WvSpectralBandData& data) override;
    WvSpectralBandData GetData() const override;
    // At least one band ticked.
    QString Validate(const WvSpectralBandData& data) const override;

private:
    void Recount();
    void ShowMessage(const QString& text) override;
    bool OnAccepted(const WvSpectralBandData& data) override;

    WvObjectHDFMeta* m_pMeta;
    std::vector<int> m_bands;
    QListWidget* m_list;
    QCheckBox* m_checkAll;
    QLineEdit* m_editCount;
};

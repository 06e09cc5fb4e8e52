// "Select Band": which bands of the current product family take part in
// the spectral profiles. OK writes the ticks into the file's draw flags.
#pragma once

#include <QDialog>

#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class WvObjectHDFMeta;

class WvUIDlgSpectralBandSelect : public QDialog {
public:
    // The file is not owned; bands are its image indexes.
    WvUIDlgSpectralBandSelect(WvObjectHDFMeta* meta, const std::vector<int>& bands, QWidget* parent = nullptr);
    ~WvUIDlgSpectralBandSelect() override;

    // Refused with a message while no band is ticked.
    void accept() override;

private:
    void Recount();

    WvObjectHDFMeta* m_pMeta;
    std::vector<int> m_bands;
    QListWidget* m_list;
    QCheckBox* m_checkAll;
    QLineEdit* m_editCount;
};

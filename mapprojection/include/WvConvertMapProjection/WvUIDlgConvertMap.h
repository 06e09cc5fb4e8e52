// "Convert Map Projection": converts an opened product file to another map
// projection (nearest neighbour) into a new file, named or given as a path
// relative to the output folder (by default the user's own temporary
// folder). After IDOK the caller takes the new data set
// (GetOutputDataSet) and shows it with the graticule asked for.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"
#include "WvCommonCtrl/WvJobRunner.h"
#include "platform/afx.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class StagedFile;
}

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class WvDataSet;
class WvUIDataHeader;

struct WvConvertMapData {
    QString outputName;
    QString outputDescription;
    int projection = 0;  // row of the projection table
    int refX = 0;
    int refY = 0;
    double parallel1 = 60.0;
    double parallel2 = 30.0;
    bool showGraticule = false;
    double latSpacing = 1.0;
    double lonSpacing = 1.0;
};

class WvUIDlgConvertMap : public WvDataDialog<WvConvertMapData> {
public:
    // folder: where the new file goes; empty for the user's own temporary
    // folder (made on first use, readable by the user alone).
    explicit WvUIDlgConvertMap(WvUIDataHeader* source, QWidget* parent = nullptr, CString folder = CString());
    ~WvUIDlgConvertMap() override;

    // The files open in the program: the new file never replaces one.
    void SetOpenFiles(std::vector<std::string> files) { m_openFiles = std::move(files); }
    CString GetFilePath() const { return m_strOutputPath; }
    // The new data set; the caller takes it over.
    WvDataSet* GetOutputDataSet();
    void GetGrid(float& lonSpacing, float& latSpacing) const;
    int IsShowGraticule() const { return m_data.showGraticule ? 1 : 0; }

    void SetData(const WvConvertMapData& data) override;
    WvConvertMapData GetData() const override;
    QString Validate(const WvConvertMapData& data) const override;

    void reject() override;

    // The user's own temporary folder: $TMPDIR (else /tmp) holds one
    // folder per user and process, made with mode 0700; empty when it
    // cannot be made.
    static CString UserTempFolder();

protected:
    bool OnAccepted(const WvConvertMapData& data) override;

private:
    void UpdateEnabled();
    // The file the typed name or path stands for, ".he5" added.
    CString OutputPath(const QString& typed) const;
    // Settles where the new file goes: never the opened file, another file
    // open in the program or a missing folder; an existing file only after the user chose to replace it or
    // to write beside it under the next free "name[n].he5". False when
    // nothing is to be written (the reason shown).
    bool ChooseOutput(const WvConvertMapData& data);
    // Gives back the staged file and a name taken for it.
    void DropOutput();
    void Finish(WvProcessGUI* job);

    WvUIDataHeader* m_pSource;
    CString m_strFolder;
    std::vector<std::string> m_openFiles;
    CString m_strOutputPath;
    std::unique_ptr<platform::StagedFile> m_pStaged;
    bool m_bTakenName = false;
    CString m_strLastError;
    WvConvertMapData m_data;
    WvDataSet* m_pOutput = nullptr;

    QLineEdit* m_editInput;
    QLineEdit* m_editInputDescription;
    QLineEdit* m_editOutput;
    QLineEdit* m_editOutputDescription;
    QComboBox* m_comboProjection;
    QSpinBox* m_editRefX;
    QSpinBox* m_editRefY;
    QDoubleSpinBox* m_editParallel1;
    QDoubleSpinBox* m_editParallel2;
    QCheckBox* m_checkGraticule;
    QDoubleSpinBox* m_editLatSpacing;
    QDoubleSpinBox* m_editLonSpacing;
    // Last: a conversion still going ends before the source it reads.
    WvJobRunner m_runner{this};
};

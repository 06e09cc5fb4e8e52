// The level-3 wizard: the eight level-2A files of one day and area, the
// day's SST and PAR files, the daily and level-3 products (the activated
// works of the daily schedule), the target folder and the L3 and L3P
// names. Leaving the products page forward writes the selection into the
// schedule file at once, so it stays there even when the wizard is
// cancelled afterwards.
#pragma once

#include "WvUIWizardPages.h"

#include "platform/afx.h"
#include "platform/ctime.h"

#include <array>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
#include <QStringList>
class WvDataScheduleL3;

struct WvL3WizardData {
    static constexpr int kDailyCount = 7;  // nLw, CHL, CDOM, TSS, Kd490, RI, VIS
    static constexpr int kFileCount = 8;

    struct Source {
        CString path;
        CTime time;
    };
    // sources, in list order
    std::vector<Source> sources;
    int area = -1;  // of the listed files; -1 while none is listed
    CString sst, par;
    CTime first, last;  // the earliest and latest time of the listed files
    // products
    std::array<int, kDailyCount> daily{};
    int fgi = 0, lcc = 0, pp = 0, wql = 0, wcv = 0, areaL3 = 0;
    int merge = 0;    // the daily composite's mode: 0 average, 1 min, 2 max
    int species = 0;  // of the fishing-ground index: 0 mackerel, 1 squid
    // target
    CString target, l3, l3p;
    std::array<CString, 2> madeNames;

    std::vector<CString> Paths() const;
};

// Page 1, "L3 Wizard Step 1 - Open L2 Data".
class WvUIL3Wizard1 : public WvGeneratorPage<WvL3WizardData> {
public:
    WvUIL3Wizard1();
    // "Add": each openable level-2A file of the list's area not listed yet;
    // the others are reported together after "Can't read some file\n".
    void AddFiles(const QStringList& paths);
    // "Remove" of the selected entry; the first and last times follow.
    void OnRemove();
    void Load(const WvL3WizardData& data) override;
    void Store(WvL3WizardData& data) const override;
    WvPageCheck Validate(const WvL3WizardData& data) const override;

private:
    void Show();

    QListWidget* m_list;
    QLineEdit* m_editCount;
    QLineEdit* m_editSst;
    QLineEdit* m_editPar;
    std::vector<WvL3WizardData::Source> m_sources;
    int m_nArea = -1;
};

// Page 2, "L3 Wizard Step2 - Select Products".
class WvUIL3Wizard2 : public WvGeneratorPage<WvL3WizardData> {
public:
    explicit WvUIL3Wizard2(WvDataScheduleL3* schedule);
    void Load(const WvL3WizardData& data) override;
    void Store(WvL3WizardData& data) const override;
    WvPageCheck Validate(const WvL3WizardData&) const override { return {}; }
    // The schedule's product order; on success the selection goes into the
    // schedule and its file.
    bool validatePage() override;

private:
    WvDataScheduleL3* m_pSchedule;
    std::array<QCheckBox*, WvL3WizardData::kDailyCount> m_daily{};
    QCheckBox *m_fgi, *m_pp, *m_wql, *m_wcv, *m_lcc, *m_areaL3;
    QButtonGroup* m_merge;
    QComboBox* m_species;
};

// Page 3, "L2 Wizard Step 3 - Select Target" (the caption is shared).
class WvUIL3Wizard3 : public WvGeneratorPage<WvL3WizardData> {
public:
    WvUIL3Wizard3();
    void Load(const WvL3WizardData& data) override;
    void Store(WvL3WizardData& data) const override;
    WvPageCheck Validate(const WvL3WizardData& data) const override;
    // Settles a set of outputs a killed run left in the target folder, so
    // that its names are checked against whole sets only.
    bool validatePage() override;

private:
    QLineEdit *m_editFirst, *m_editLast, *m_editTarget, *m_editL3, *m_editL3P;
    std::array<CString, 2> m_madeNames;
};

// The three pages in a wizard-mode sheet over the daily schedule (not
// owned). The first page cancels without asking.
class WvUIL3Wizard : public WvGeneratorWizard<WvL3WizardData> {
public:
    explicit WvUIL3Wizard(WvDataScheduleL3* schedule, QWidget* parent = nullptr);

    WvUIL3Wizard1* Page1() const { return m_page1; }
    WvUIL3Wizard2* Page2() const { return m_page2; }
    WvUIL3Wizard3* Page3() const { return m_page3; }

private:
    WvUIL3Wizard1* m_page1;
    WvUIL3Wizard2* m_page2;
    WvUIL3Wizard3* m_page3;
};

// The level-2 wizard: the level-1B source, the products (the activated
// works of the level-2 normal schedule, with their modes), the target
// folder, the four level-2 names and three save options. Leaving the
// products page forward writes the selection into the schedule file at
// once, so it stays there even when the wizard is cancelled afterwards.
#pragma once

#include "WvScheduleL2/WvUIDlgAnalMode.h"
#include "WvUIWizardPages.h"

#include "platform/afx.h"
#include "platform/ctime.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class WvDataScheduleL2N;

struct WvL2WizardData {
    static constexpr int kProductCount = 12;  // works 2 (AC) to 13 (LAND)

    // source
    CString fileName, folder, summary;
    CTime fileTime;
    int area = 0;
    // products
    std::array<int, kProductCount> products{};
    std::array<int, kProductCount> servers{};
    WvAnalModes modes{};
    WvAnalMasks masks{};
    // target: L2A, L2B, L2C, L2P
    CString target;
    std::array<CString, 4> names;
    std::array<CString, 4> madeNames;
    std::array<int, 3> save{};  // product data, product images, browse image
};

// Page 1, "L2 Wizard Step 1 - Open L1B Data".
class WvUIL2Wizard1 : public WvGeneratorPage<WvL2WizardData> {
public:
    WvUIL2Wizard1();
    // Opens the level-1B file and takes its name, folder, summary, time and
    // area; "Can't read file. check source file", the path and the reason
    // when it does not open.
    bool ChooseSource(const CString& path, bool showMessage = true);
    // That message of the last source chosen; empty when it opened.
    const CString& GetSourceFault() const { return m_strSourceFault; }
    void Load(const WvL2WizardData& data) override;
    void Store(WvL2WizardData& data) const override;
    WvPageCheck Validate(const WvL2WizardData& data) const override;
    // A name typed into the source field (in the folder of the last choice)
    // or a path is opened as a chosen one before the page is left.
    bool validatePage() override;

private:
    void OnSource();

    QLineEdit* m_editFile;
    CString m_strOpenedName;  // the name of the source opened last
    QPlainTextEdit* m_editSummary;
    CString m_strFolder;
    CTime m_tmFile;
    int m_nArea = 0;
    CString m_strSourceFault;
};

// Page 2, "L2 Wizard Step 2 - Select Products".
class WvUIL2Wizard2 : public WvGeneratorPage<WvL2WizardData> {
public:
    explicit WvUIL2Wizard2(WvDataScheduleL2N* schedule);
    void Load(const WvL2WizardData& data) override;
    void Store(WvL2WizardData& data) const override;
    // The server numbers: at most the two servers of the plan.
    WvPageCheck Validate(const WvL2WizardData& data) const override;
    // The schedule's product order first, then the page's check; on
    // success the selection goes into the schedule and its file.
    bool validatePage() override;
    void OnAnalysisMode();

private:
    WvDataScheduleL2N* m_pSchedule;
    std::array<QCheckBox*, WvL2WizardData::kProductCount> m_boxes{};
    std::array<int, WvL2WizardData::kProductCount> m_servers{};
    WvAnalModes m_modes{};
    WvAnalMasks m_masks{};
};

// Page 3, "L2 Wizard Step 3 - Select Target".
class WvUIL2Wizard3 : public WvGeneratorPage<WvL2WizardData> {
public:
    WvUIL2Wizard3();
    void Load(const WvL2WizardData& data) override;
    void Store(WvL2WizardData& data) const override;
    WvPageCheck Validate(const WvL2WizardData& data) const override;
    // Settles a set of outputs a killed run left in the target folder, so
    // that its names are checked against whole sets only.
    bool validatePage() override;

private:
    QLineEdit* m_editScanTime;
    QLineEdit* m_editTarget;
    std::array<QLineEdit*, 4> m_editNames{};
    std::array<CString, 4> m_madeNames;
    std::array<QCheckBox*, 3> m_saves{};
};

// The three pages in a wizard-mode sheet over the schedule (not owned);
// the source is opened at once when a path is given.
class WvUIL2Wizard : public WvGeneratorWizard<WvL2WizardData> {
public:
    WvUIL2Wizard(const CString& l1bPath, WvDataScheduleL2N* schedule, int saveData, int saveImage, int saveBrowse,
                 QWidget* parent = nullptr);

    WvUIL2Wizard1* Page1() const { return m_page1; }
    WvUIL2Wizard2* Page2() const { return m_page2; }
    WvUIL2Wizard3* Page3() const { return m_page3; }
    // Empty when the path given opened (or none was given); else the
    // message saying which file did not open and why.
    const CString& GetSourceFault() const { return m_strSourceFault; }

private:
    WvUIL2Wizard1* m_page1;
    WvUIL2Wizard2* m_page2;
    WvUIL2Wizard3* m_page3;
    CString m_strSourceFault;
};

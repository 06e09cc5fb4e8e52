/*
 * Collects the level-1B file, save folder and environment file of a level-2 run and checks them
 * against what is on disk. The base's Apply puts the ticks into the flags first, so Validate sees
 * the "File Check" tick just made. PreCheck settles the folder before that check, and OnAccepted
 * then derives the names that GetFileSet and the name getters return.
 */
#include "WvDlgDebugL2.h"

#include "WvUtil/WvUtil.h"

#include "WvL2GeneratorMessages.h"

WvDlgDebugL2::WvDlgDebugL2(TALVEnv* env, QWidget* parent)
    : WvDlgDebugBase(env, parent)
{
    setWindowTitle("L2 Debug Wizard");
    auto* form = new QFormLayout;
    m_editL1B = wvkit::AddPathRow(form, "Source L1B :", {"IDC_EDIT_L1B", "IDC_BUTTON_L1B", wvkit::PathKind::OpenFile,
                                                         "Open L1B Data File.", "L1B file(*.he5);;All Files(*.*)"});
    m_editSave = wvkit::AddPathRow(form, "Save path :", {"IDC_EDIT_SAVE", "IDC_BUTTON_SAVE", wvkit::PathKind::Folder,
                                                         "Please Select Folder:", {}});
    m_editEnv = AddEnvRow(form, "Ini file :");
    // Must come last: it calls SetData, which writes to the three edits made above.
    Finish(form, debugalg::L2Rows());
}

void WvDlgDebugL2::SetInitialData(CString l1bPath, CString savePath, CString envFile)
{
    // Stored in m_data too, so GetSavePath and GetEnvFile return these values even before
    // acceptance.
    m_data = {l1bPath, savePath, envFile};
    SetData(m_data);
}

void WvDlgDebugL2::SetData(const WvDebugL2Data& data)
{
    m_editL1B->setText(ToQString(data.l1bPath));
    m_editSave->setText(ToQString(data.savePath));
    m_editEnv->setText(ToQString(data.envFile));
}

WvDebugL2Data WvDlgDebugL2::GetData() const
{
    return {ToCString(m_editL1B->text()), ToCString(m_editSave->text()), ToCString(m_editEnv->text())};
}

QString WvDlgDebugL2::Validate(const WvDebugL2Data& data) const
{
    if (data.l1bPath.IsEmpty())
        return "L1B file is empty.";
    if (data.savePath.IsEmpty())
        return "Save path is empty.";
    if (data.envFile.IsEmpty())
        return "env file is empty.";
    const WvL2FileSet files = WvL2FileSet::Of(data.l1bPath, data.savePath);
    if (!files.IsComplete())
        return "L2A or L2B or L2C or L2P is empty.";
    // New files are made only with "File Check" on; then none may be there yet.
    if (!m_pEnv || m_pEnv->IsAlgEnable(0)) {
        for (const CString* name : {&files.l2aName, &files.l2bName, &files.l2cName, &files.l2pName})
            if (WvUtil::IsExistFile(data.savePath, *name))
                return ToQString(*name) + " file is exist";
    }
    return {};
}

bool WvDlgDebugL2::PreCheck()
{
    // Takes the folder from the edit, since m_data holds the earlier values until OnAccepted.
    SettleKilledRuns(GetData().savePath);
    return true;
}

bool WvDlgDebugL2::OnAccepted(const WvDebugL2Data& data)
{
    m_data = data;
    m_files = WvL2FileSet::Of(data.l1bPath, data.savePath);
    return true;
}

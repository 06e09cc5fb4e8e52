#include "WvDlgDebugL2.h"

#include "WvCommonCtrl/WvUIUtil.h"
#include "WvUtil/WvUtil.h"

namespace {

struct L2Names {
    CString l2a, l2b, l2c, l2p, folder, file;
    bool Complete() const
    {
        return !l2a.IsEmpty() && !l2b.IsEmpty() && !l2c.IsEmpty() && !l2p.IsEmpty() && !folder.IsEmpty() &&
               !file.IsEmpty();
    }
};

L2Names NamesOf(const CString& l1bPath)
{
    L2Names n;
    WvUIUtil::GetL2FileNameRegular(l1bPath, &n.l2a, &n.l2b, &n.l2c, &n.l2p, &n.folder, &n.file);
    return n;
}

}  // namespace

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
    Finish(form, debugalg::L2Rows());
}

void WvDlgDebugL2::SetInitialData(CString l1bPath, CString savePath, CString envFile)
{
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
    const L2Names names = NamesOf(data.l1bPath);
    if (!names.Complete())
        return "L2A or L2B or L2C or L2P is empty.";
    // New files are made only with "File Check" on; then none may be there yet.
    if (!m_pEnv || m_pEnv->IsAlgEnable(0)) {
        for (const CString* name : {&names.l2a, &names.l2b, &names.l2c, &names.l2p})
            if (WvUtil::IsExistFile(data.savePath, *name))
                return ToQString(*name) + " file is exist";
    }
    return {};
}

bool WvDlgDebugL2::OnAccepted(const WvDebugL2Data& data)
{
    m_data = data;
    const L2Names names = NamesOf(data.l1bPath);
    m_strL2A = names.l2a;
    m_strL2B = names.l2b;
    m_strL2C = names.l2c;
    m_strL2P = names.l2p;
    m_strL1BFolder = names.folder;
    m_strL1BFileName = names.file;
    return true;
}

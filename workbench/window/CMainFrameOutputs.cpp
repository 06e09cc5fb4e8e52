// What the frame's writers check before they write a file a user named.
#include "CMainFrame.h"

#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvUIDataHeader.h"

#include <algorithm>

platform::OutputSet CMainFrame::OutputGuard(WvUIDataHeader* input) const
{
    platform::OutputSet set;
    if (input)
        set.inputs.push_back(input->GetFullPath().str());
    set.open = m_manager->GetFullPaths();
    return set;
}

bool CMainFrame::MaySaveAs(WvUIDataHeader* header, const CString& path) const
{
    platform::OutputSet set = OutputGuard(nullptr);
    // Onto itself the file stays where it is: no other file is replaced.
    const std::string own = header->GetFullPath().str();
    std::erase_if(set.open, [&own](const std::string& open) { return open == own; });
    set.output = path.str();
    return WvUIUtil::MayWriteOutputs(set, "Save As");
}

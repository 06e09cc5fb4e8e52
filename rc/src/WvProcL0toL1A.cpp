#include "WvRC/WvProcL0toL1A.h"

#include "WvRC/WvL0Slot.h"
#include "WvRC/WvL1AConvTable.h"
#include "WvRC/WvL1AGain.h"
#include "WvRC/WvL1ASlot.h"
#include "WvRC/WvRC.h"
#include "WvUtil/WvImager.h"
#include "platform/commitset.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(WvProcL0toL1A, WvProcRC)

namespace {

// "VEXA_1A_<ref>_<block>" of the files a slot is written as.
CString SlotStem(const std::vector<CString>& files)
{
    const CString& pixel = files.front();
    const int name = pixel.ReverseFind('/') + 1;
    return pixel.Mid(name, pixel.ReverseFind('.') - name);
}

CString Joined(const CStringArray& names)
{
    CString text;
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        text += (i == 0 ? "" : ", ") + names[i];
    return text;
}

}  // namespace

WvProcL0toL1A::WvProcL0toL1A(WvWorkStatOwner* owner) : WvProcRC(owner) { m_strProcessName = "[RC L0toL1A]"; }

WvProcL0toL1A::~WvProcL0toL1A() { DestroyForDeletion(); }

int WvProcL0toL1A::Create(CString l0Folder, CString gainFile, CString convFile, CString outFolder, int dump)
{
    if (l0Folder.IsEmpty() || gainFile.IsEmpty() || convFile.IsEmpty() || outFolder.IsEmpty())
        return 0;
    m_strL0Folder = l0Folder;
    m_strGainFile = gainFile;
    m_strConvFile = convFile;
    m_strOutFolder = outFolder;
    m_nDump = dump;
    return 1;
}

int WvProcL0toL1A::GenerateRC()
{
    WvRCPrintLog("L0toL1A - Start");
    m_strFailureText.Empty();
    CStringArray kept;
    if (!Convert(kept)) {
        WvRCPrintLog("L0toL1A - Fail");
        if (kept.GetSize() > 0)
            m_strFailureText = "Failed; these slots are kept whole in " + m_strOutFolder + ": " + Joined(kept);
        return 0;
    }
    WvRCPrintLog("L0toL1A - End");
    return 1;
}

bool WvProcL0toL1A::Convert(CStringArray& kept)
{
    if (m_strL0Folder.IsEmpty() || m_strGainFile.IsEmpty() || m_strConvFile.IsEmpty() || m_strOutFolder.IsEmpty())
        return false;
    // A folder that cannot take the files fails the run before the tables
    // are loaded and any slot is corrected.
    struct stat folder {};
    const int error = ::stat(m_strOutFolder.GetString(), &folder) != 0 ? errno
                      : S_ISDIR(folder.st_mode)                         ? 0
                                                                        : ENOTDIR;
    if (error != 0) {
        WvRCPrintLog("The output folder cannot be used: %s: %s", m_strOutFolder.GetString(), std::strerror(error));
        return false;
    }
    // A slot a stopped run was putting in place is settled before any name
    // is judged: it is then whole, or gone.
    for (const std::string& line : platform::SettleCommitSets(m_strOutFolder.str(), "files"))
        WvRCPrintLog("%s", line.c_str());
    CStringArray names;
    if (!WvL0Slot::FindL0HeaderFile(m_strL0Folder, names) || !NoSlotIsThere(names))
        return false;
    WvL1AGain gain;
    if (!gain.Load(m_strGainFile, WvImager::kBandCount, WvImager::kSlotLines, WvImager::kSlotCells))
        return false;
    WvL1AConvTable table;
    if (!table.Load(m_strConvFile))
        return false;
    // A dump asked for and not written fails the run; the slots are still
    // converted.
    const bool dumped = !m_nDump || (gain.Dump() & table.Dump());
    // One slot at a time, in list order (one level-0 and one level-1A slot
    // in memory): the first slot that fails ends the run; no slot after it
    // is written, those before it keep their files.
    const ForceStopProbe stopRequested = GetForceStopProbe();
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const CString& name = names[i];
        if (stopRequested()) {
            WvRCPrintLog("Stopped before %s", name.GetString());
            return false;
        }
        WvRCPrintLog("processing %s", name.GetString());
        CString written;
        if (!ConvertSlot(name, gain, table, written)) {
            WvRCPrintLog("Failed to convert slot. [file=%s]", name.GetString());
            return false;
        }
        kept.Add(written);
    }
    return dumped;
}

bool WvProcL0toL1A::ConvertSlot(const CString& hdrName, const WvL1AGain& gain, const WvL1AConvTable& table,
                                CString& written)
{
    WvL0Slot l0;
    WvL1ASlot l1a;
    if (!l0.Create(m_strL0Folder, hdrName) || !MayWriteSlot(l0) || !l1a.Create(l0) || !l0.Calc(l1a, gain) ||
        !l1a.Save(m_strOutFolder, l0, table))
        return false;
    written = SlotStem(WvL1ASlot::Files(m_strOutFolder, l0));
    return !m_nDump || (l0.Dump() & l1a.Dump(0));
}

bool WvProcL0toL1A::MayWriteSlot(const WvL0Slot& l0) const
{
    const std::vector<CString> files = WvL1ASlot::Files(m_strOutFolder, l0);
    std::vector<CString> inputs = l0.GetFiles();
    inputs.push_back(m_strGainFile);
    inputs.push_back(m_strConvFile);
    return MayWrite(files.front(), std::vector<CString>(files.begin() + 1, files.end()), inputs, false);
}

bool WvProcL0toL1A::NoSlotIsThere(const CStringArray& names) const
{
    CStringArray there;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        // A header that cannot be read fails its slot's conversion, with
        // its reason, when the run comes to it.
        WvL0Slot l0;
        if (!l0.LoadHdr(m_strL0Folder, names[i]))
            continue;
        const std::vector<CString> files = WvL1ASlot::Files(m_strOutFolder, l0);
        for (const CString& file : files) {
            struct stat st {};
            if (::lstat(file.GetString(), &st) == 0) {
                there.Add(SlotStem(files));
                break;
            }
        }
    }
    if (there.GetSize() == 0)
        return true;
    WvRCPrintLog("These slots are already in %s; they are not replaced: %s", m_strOutFolder.GetString(),
                 Joined(there).GetString());
    return false;
}

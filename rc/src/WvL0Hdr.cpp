/*
 * Reads the text header of a level-0 slot into members and checks that the slot's three binary
 * files are large enough for what it declares. Load goes through the sections in a fixed order and
 * stops at the first one that fails. The header path is stored before any section is read, because
 * the readers name it in their checks and CheckSlotFiles later takes the folder from it.
 * CheckSlotFiles works on the names and counts Load stored, so Load has to succeed first.
 */
#include "WvRC/WvL0Hdr.h"

#include "HdrSections.h"
#include "WvRC/WvRC.h"
#include "WvRC/tagL0HDR_S.h"
#include "WvSlot/SlotPixelFile.h"
#include "WvUtil/WvLastError.h"
#include "WvUtil/WvProfile.h"
#include "WvUtil/WvUtil.h"

#include <cstdint>

using namespace rchdr;

int WvL0Hdr::Load(CString path)
{
    m_strHdrFile = path;
    WvProfile profile;
    if (!profile.Create(path, 0)) {
        WvRCPrintLog("Failed to open hdr file. [file=%s] %s", path.GetString(), WvUtil_GetLastError().GetString());
        return 0;
    }
    // A failing section ends the load, but members set by the sections before it keep their new
    // values. A caller must therefore go by the return value and not by whether a member is
    // filled.
    if (!ReadGeneral(profile))
        return SectionFailed("GENERAL", path);
    if (!ReadRadiometry(profile))
        return SectionFailed("RADIOMETRY", path);
    if (!ReadPixelFile(profile))
        return SectionFailed("PIXEL_FILE_1", path);
    if (!ReadAuxDataFile(profile))
        return SectionFailed("AUXDATA_FILE_1", path);
    if (!ReadAx2DataFile(profile))
        return SectionFailed("AUX2DATA_FILE", path);
    return 1;
}

int WvL0Hdr::ReadProfile(WvProfile& profile, CString section, CString key, CString defaultText, CString& value)
{
    // The rchdr:: qualifier is needed: inside the class the bare name finds this member first, and
    // the call would recurse without end.
    return rchdr::ReadProfile(profile, section, key, defaultText, value);
}

int WvL0Hdr::ReadGeneral(WvProfile& profile)
{
    return rchdr::ReadGeneral(profile, m_strHdrFile, m_strImageRef, m_nImageRefBlock) ? 1 : 0;
}

int WvL0Hdr::ReadRadiometry(WvProfile& profile) { return rchdr::ReadRadiometry(profile, m_Gain, m_Offset) ? 1 : 0; }

int WvL0Hdr::ReadPixelFile(WvProfile& profile)
{
    const char* s = "PIXEL_FILE_1";
    CString value;
    // RAW_FILENAME has to pass ReadRequired, but its value is not kept here.
    if (!ReadRequired(profile, s, {"RAW_FILENAME"}))
        return 0;
    if (!ReadProfile(profile, s, "0_FILENAME", "", value) || !CheckPlainName(m_strHdrFile, "0_FILENAME", value))
        return 0;
    // Each name goes through the local `value` and reaches its member only after CheckPlainName
    // has accepted it, since CheckFile later appends it directly to the slot's folder.
    m_strPxlFile = value;
    if (!ReadProfile(profile, s, "1A_FILENAME", "", value) || !CheckPlainName(m_strHdrFile, "1A_FILENAME", value))
        return 0;
    m_strL1AFile = value;
    return ReadPixelShape(profile, m_strHdrFile, m_nMaxBand, m_nMaxLine, m_nMaxCell) ? 1 : 0;
}

int WvL0Hdr::ReadAuxDataFile(WvProfile& profile)
{
    return rchdr::ReadAuxDataFile(profile, m_strHdrFile, m_strAuxFile) ? 1 : 0;
}

int WvL0Hdr::ReadAx2DataFile(WvProfile& profile)
{
    const char* s = "AUX2DATA_FILE";
    CString value;
    if (!ReadRequired(profile, s, {"AUX2DATA_IMAGING_MODE"}))
        return 0;
    if (!ReadProfile(profile, s, "AUX2DATA_FILENAME", "", value) ||
        !CheckPlainName(m_strHdrFile, "AUX2DATA_FILENAME", value))
        return 0;
    m_strAx2File = value;
    if (!ReadRequired(profile, s, {"AUX2DATA_NB_CATEGORIES"}))
        return 0;
    // The four category sections are tested for their required keys; none of their values is
    // stored here.
    for (const char* cat : {"AUX2DATA_FILE_CAT_1", "AUX2DATA_FILE_CAT_2", "AUX2DATA_FILE_CAT_3", "AUX2DATA_FILE_CAT_4"}) {
        if (!ReadRequired(profile, cat,
                          {"AUX2DATA_CAT_NAME", "AUX2DATA_NB_CELLS", "AUX2DATA_NB_WORD16_PER_CELL",
                           "AUX2DATA_NB_STAMP32_CELL"}))
            return 0;
    }
    return 1;
}

CString WvL0Hdr::GetImageRefBlockString() const
{
    CString text;
    // An image reference of "A12" and block 3 give "A12_3".
    text.Format("%s_%d", m_strImageRef.GetString(), m_nImageRefBlock);
    return text;
}

namespace {

// 1 when the file is a regular file of at least `needed` bytes; else logs
// why, naming the header.
int CheckFile(const CString& folder, const CString& name, int64_t needed, const CString& header)
{
    // No separator is put in between, so `folder` has to end with its own.
    const CString path = folder + name;
    SlotPixelFile file;
    if (!file.Open(path)) {
        WvRCPrintLog("Failed to match slot files with header: %s. [file=%s]", file.Message().c_str(),
                     header.GetString());
        return 0;
    }
    // A longer file passes. With `needed` at 0 the test comes down to whether the file can be
    // opened.
    if (file.Size() < needed) {
        WvRCPrintLog("Failed to match slot files with header: %s holds %lld bytes, %lld needed. [file=%s]",
                     path.GetString(), static_cast<long long>(file.Size()), static_cast<long long>(needed),
                     header.GetString());
        return 0;
    }
    return 1;
}

}  // namespace

int WvL0Hdr::CheckSlotFiles()
{
    // An empty name or a count that is not positive is taken to mean that Load has not completed.
    if (m_strPxlFile.IsEmpty() || m_strAuxFile.IsEmpty() || m_strAx2File.IsEmpty() || m_nMaxBand <= 0 ||
        m_nMaxLine <= 0 || m_nMaxCell <= 0) {
        WvRCPrintLog("Failed to match slot files with header: the header is not loaded. [file=%s]",
                     m_strHdrFile.GetString());
        return 0;
    }
    CString folder;
    CString name;
    WvUtil::ExtractFileName(m_strHdrFile, folder, name, 1);
    // Computed in 64 bits so that large header values do not overflow int before they are compared
    // with a file size.
    const int64_t plane = int64_t{m_nMaxLine} * m_nMaxCell * static_cast<int64_t>(sizeof(WORD));
    // m_nMaxBand leaves out the two dark bands, hence the + 2 records and the two extra planes in
    // the ax2 file. For 8 bands of 4 lines by 6 cells a plane is 48 bytes: the pxl file needs 384
    // bytes, the ax2 file 10 records plus 96. The aux file needs no minimum because WvL0Aux::Load
    // accepts a short one. The checks stop at the first mismatch, so one is logged at a time.
    return CheckFile(folder, m_strPxlFile, plane * m_nMaxBand, m_strHdrFile) &&
                   CheckFile(folder, m_strAuxFile, 0, m_strHdrFile) &&
                   CheckFile(folder, m_strAx2File,
                             int64_t{m_nMaxBand + 2} * static_cast<int64_t>(sizeof(tagL0HDR_S)) + 2 * plane,
                             m_strHdrFile)
               ? 1
               : 0;
}

/*
 * Reads and writes the INI-style header that names an L1A image's pixel and auxiliary files and
 * carries its shape, gains and offsets. Load runs one reader per section and stops at the first
 * that fails; the readers lean on shared rchdr helpers. Save goes the other way: it sets the
 * fields from its arguments, then the Write methods turn those fields into keys inside one batch.
 * Text wraps Save for a caller that wants the header as a string, which is how WvL1ASlot::Save
 * gets it.
 */
#include "WvRC/WvL1AHdr.h"

#include "HdrSections.h"
#include "WvRC/WvRC.h"
#include "WvSlot/WvHeaderSlotRecord.h"
#include "WvUtil/WvImager.h"
#include "WvUtil/WvProfile.h"

#include "platform/inputfile.h"
#include "platform/profile.h"
#include "platform/syserror.h"
#include "platform/tempfile.h"

#include <cstring>
#include <filesystem>
#include <system_error>

using namespace rchdr;

// One gain per layer, in the order B1 to B8 of the LAYERS key. Save does not touch the gains, so a
// header written from a fresh object carries exactly these.
const double WvL1AHdr::s_DefaultGain[8] = {
    5.60283664896133e-07, 6.3246114411715e-07,  6.35255121950879e-07, 6.05080266015068e-07,
    5.48549000126825e-07, 5.11575495472378e-07, 4.00282439289162e-07, 3.20188701289973e-07,
};

WvL1AHdr::WvL1AHdr()
{
    for (double gain : s_DefaultGain) {
        m_Gain.Add(gain);
        // Negative zero compares equal to 0.0, but printf-style formatting shows its sign, so
        // putting 0.0 here can change the text of the OFFSET list.
        m_Offset.Add(-0.0);
    }
}

int WvL1AHdr::Load(CString path)
{
    // Set before any section is read, because the section readers hand this path to the helpers.
    m_strHdrFile = path;
    WvProfile profile;
    if (!profile.Create(path, 0))
        return 0;
    if (!ReadGeneral(profile))
        return SectionFailed("GENERAL", path);
    if (!ReadRadiometry(profile))
        return SectionFailed("RADIOMETRY", path);
    if (!ReadPixelFile(profile))
        return SectionFailed("PIXEL_FILE_1", path);
    if (!ReadAuxDataFile(profile))
        return SectionFailed("AUXDATA_FILE_1", path);
    return 1;
}

int WvL1AHdr::ReadProfile(WvProfile& profile, CString section, CString key, CString defaultText, CString& value)
{
    // The qualifier is needed: a bare ReadProfile would find this member first and call itself
    // without end.
    return rchdr::ReadProfile(profile, section, key, defaultText, value);
}

int WvL1AHdr::ReadGeneral(WvProfile& profile)
{
    return rchdr::ReadGeneral(profile, m_strHdrFile, m_strImageRef, m_nImageRefBlock) ? 1 : 0;
}

int WvL1AHdr::ReadRadiometry(WvProfile& profile) { return rchdr::ReadRadiometry(profile, m_Gain, m_Offset) ? 1 : 0; }

int WvL1AHdr::ReadPixelFile(WvProfile& profile)
{
    const char* s = "PIXEL_FILE_1";
    CString value;
    // The name is kept only after CheckPlainName accepts it, since WvL1ASlot::LoadHdr joins it to
    // the slot's folder.
    if (!ReadProfile(profile, s, "1A_FILENAME", "", value) || !CheckPlainName(m_strHdrFile, "1A_FILENAME", value))
        return 0;
    m_strPxlFile = value;
    return ReadPixelShape(profile, m_strHdrFile, m_nMaxBand, m_nMaxLine, m_nMaxCell) ? 1 : 0;
}

int WvL1AHdr::ReadAuxDataFile(WvProfile& profile)
{
    return rchdr::ReadAuxDataFile(profile, m_strHdrFile, m_strAuxFile) ? 1 : 0;
}

int WvL1AHdr::Save(CString path, CString imageRef, int block, CSize size)
{
    // The Write methods take their values from the fields, so these are set first. They keep the
    // new values even when the save fails.
    m_nMaxLine = size.cy;
    m_nMaxCell = size.cx;
    m_nMaxBand = WvImager::kBandCount;
    m_strImageRef = imageRef;
    m_nImageRefBlock = block;
    CString base;
    // Reference "R" and block 3 give "R_3", hence VEXA_1A_R_3.pxl. The names must agree with those
    // from WvL1ASlot::Files, which are the files really saved beside the header.
    base.Format("%s_%d", imageRef.GetString(), block);
    m_strPxlFile = "VEXA_1A_" + base + ".pxl";
    // The three names differ only in their extension, so the check of the pixel name below also
    // covers the reference inside the other two.
    m_strAuxFile = "VEXA_1A_" + base + ".aux";
    m_strAx2File = "VEXA_1A_" + base + ".ax2";
    m_strHdrFile = path;

    WvProfile profile;
    if (!profile.Create(path, 0))
        return 0;
    // The names become files beside the header.
    if (!WvHeaderSlotRecord::IsPlainFileName(m_strPxlFile)) {
        WvRCPrintLog("Failed to write hdr file: image reference %s is no plain name. [file=%s]",
                     imageRef.GetString(), path.GetString());
        return 0;
    }
    // One replacement of the file: a reader sees the old header or the whole
    // new one, never a part.
    platform::ProfileBatch batch(path.GetString());
    // The chain stops at the first section that fails, and the return below then skips Commit.
    const bool written = WriteGeneral(profile) && WriteRadiometry(profile) && WritePixelFile(profile) &&
                         WriteAuxDataFile(profile);
    if (!written) {
        WvRCPrintLog("Failed to write hdr file. [file=%s]", path.GetString());
        return 0;
    }
    if (const int error = batch.Commit(); error != 0) {
        WvRCPrintLog("Failed to write hdr file. [file=%s] %s", path.GetString(), std::strerror(error));
        return 0;
    }
    return 1;
}

int WvL1AHdr::Text(CString imageRef, int block, CSize size, std::string& text)
{
    // The INI writer writes files by name: the header is written into a
    // private folder of its own and read back.
    const std::string folder = platform::MakeTempDir("talv-l1a-hdr-");
    if (folder.empty()) {
        WvRCPrintLog("Failed to write hdr file. [file=%s] %s", platform::TempDir().c_str(),
                     std::strerror(platform::LastErrorCode()));
        return 0;
    }
    const std::string draft = folder + "/draft.hdr";
    // Stays 0 when Save fails, as the read is then skipped; the result therefore has to test saved
    // as well.
    int error = 0;
    const int saved = Save(draft.c_str(), imageRef, block, size);
    if (saved && (error = platform::ReadWholeFile(draft, &text, platform::limits::kProfileBytes)) != 0)
        WvRCPrintLog("Failed to write hdr file. [file=%s] %s", draft.c_str(), std::strerror(error));
    std::error_code ignored;
    // Runs after success and failure alike. The error_code overload reports instead of throwing,
    // and a folder that cannot be removed does not fail the call.
    std::filesystem::remove_all(folder, ignored);
    // The path pointed into the folder just removed, so it must not outlive this call.
    m_strHdrFile.Empty();
    return saved && error == 0 ? 1 : 0;
}

int WvL1AHdr::WriteGeneral(WvProfile& profile)
{
    // Unlike a chain of &&, &= still runs the next write after one has failed; the result is 1
    // only if each key was written.
    bool ok = true;
    const char* s = "GENERAL";
    ok &= profile.WriteString(s, "INSTRUMENT", "VEXA") != 0;
    ok &= profile.WriteString(s, "KIND", "IMAGE") != 0;
    ok &= profile.WriteString(s, "PRIORITY", "NORMAL") != 0;
    ok &= profile.WriteString(s, "ACQUISITION_TIME_START", m_strImageRef) != 0;
    ok &= profile.WriteString(s, "IMAGE_REFERENCE", m_strImageRef) != 0;
    ok &= profile.WriteInt(s, "IMAGE_BLOCK_REFERENCE", m_nImageRefBlock) != 0;
    ok &= profile.WriteString(s, "IS_FINAL_BLOCK", "FALSE") != 0;
    ok &= profile.WriteInt(s, "NUMBER_OF_PIXEL_FILES", 1) != 0;
    ok &= profile.WriteInt(s, "NUMBER_OF_AUXDATA_FILES", 1) != 0;
    return ok ? 1 : 0;
}

int WvL1AHdr::WriteRadiometry(WvProfile& profile)
{
    bool ok = true;
    ok &= profile.WriteString("RADIOMETRY", "GAIN", FormatList(m_Gain)) != 0;
    ok &= profile.WriteString("RADIOMETRY", "OFFSET", FormatList(m_Offset)) != 0;
    return ok ? 1 : 0;
}

int WvL1AHdr::WritePixelFile(WvProfile& profile)
{
    bool ok = true;
    const char* s = "PIXEL_FILE_1";
    ok &= profile.WriteString(s, "1A_FILENAME", m_strPxlFile) != 0;
    ok &= profile.WriteInt(s, "NB_LAYERS", WvImager::kBandCount) != 0;
    // The list is literal and names eight layers, so it has to be edited together with
    // WvImager::kBandCount.
    ok &= profile.WriteString(s, "LAYERS", "[B1,B2,B3,B4,B5,B6,B7,B8]") != 0;
    ok &= profile.WriteInt(s, "NB_LINES", m_nMaxLine) != 0;
    ok &= profile.WriteInt(s, "NB_CELLS_PER_LINE", m_nMaxCell) != 0;
    ok &= profile.WriteInt(s, "NB_PIXELS_IN_CELL", 1) != 0;
    ok &= profile.WriteInt(s, "LINEHEADER32_SIZE", 0) != 0;
    return ok ? 1 : 0;
}

int WvL1AHdr::WriteAuxDataFile(WvProfile& profile)
{
    bool ok = true;
    ok &= profile.WriteString("AUXDATA_FILE_1", "FILENAME", m_strAuxFile) != 0;
    ok &= profile.WriteInt("AUXDATA_FILE_1", "NB_CATEGORIES", 3) != 0;
    // Parallel to names below: entry k of one belongs to entry k of the other. A further category
    // also needs the loop bound and NB_CATEGORIES raised.
    const char* sections[] = {"AUXDATA_FILE_1_CAT_1", "AUXDATA_FILE_1_CAT_2", "AUXDATA_FILE_1_CAT_3"};
    const char* names[] = {"ATTITUDE", "ENCODER", "TEMPERATURE"};
    for (int k = 0; k < 3; ++k) {
        ok &= profile.WriteString(sections[k], "CAT_NAME", names[k]) != 0;
        ok &= profile.WriteInt(sections[k], "NB_CELLS", 8) != 0;
        ok &= profile.WriteInt(sections[k], "NB_WORD16_PER_CELL", 0) != 0;
        ok &= profile.WriteInt(sections[k], "NB_STAMP32_CELL", 0) != 0;
    }
    return ok ? 1 : 0;
}

/*
 * Reads and checks the slot header sections that have the same form at both levels, working on a
 * profile passed in. Each section reader stops at its first missing or refused key and returns
 * false, so the order of the reads decides which key ends it. Output parameters are filled along
 * the way and may already be changed when a reader fails. SectionFailed turns such a failure into
 * a log line and a 0 that a caller can return directly.
 */
#include "HdrSections.h"

#include "WvRC/WvRC.h"
#include "WvSlot/WvHeaderSlotRecord.h"
#include "WvUtil/WvImager.h"
#include "WvUtil/WvLastError.h"
#include "WvUtil/WvProfile.h"
#include "WvUtil/WvUtil.h"

#include <climits>
#include <cstdlib>

namespace rchdr {

int ReadProfile(WvProfile& profile, const CString& section, const CString& key, const CString& defaultText,
                CString& value)
{
    return profile.ReadString(section, key, defaultText, value);
}

bool ReadRequired(WvProfile& profile, const char* section, std::initializer_list<const char*> keys)
{
    // One variable takes every value in turn, since only presence counts; an empty value passes.
    CString value;
    for (const char* key : keys) {
        if (!ReadProfile(profile, section, key, "", value)) {
            WvUtil_SetLastError("slot header: [%s] %s is missing", section, key);
            return false;
        }
    }
    return true;
}

int LeadingInt(const CString& text)
{
    // Text after the digits is ignored, so "12 lines" gives 12. Where long has 64 bits, 3000000000
    // would turn negative in the cast without the clamp; here it becomes 2147483647.
    const long value = std::strtol(text.GetString(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool CheckPlainName(const CString& headerPath, const char* key, const CString& name)
{
    if (WvHeaderSlotRecord::IsPlainFileName(name))
        return true;
    WvUtil_SetLastError("slot header %s: %s \"%s\" is not a plain name in the slot folder", headerPath.GetString(),
                        key, name.GetString());
    return false;
}

namespace {

bool ReadText(WvProfile& profile, const char* section, const char* key, CString& value)
{
    if (ReadProfile(profile, section, key, "", value))
        return true;
    WvUtil_SetLastError("slot header: [%s] %s is missing", section, key);
    return false;
}

bool ReadInt(WvProfile& profile, const char* section, const char* key, int& value)
{
    CString text;
    if (!ReadText(profile, section, key, text))
        return false;
    value = LeadingInt(text);
    return true;
}

}  // namespace

bool ReadGeneral(WvProfile& profile, const CString& headerPath, CString& imageRef, int& block)
{
    const char* s = "GENERAL";
    CString instrument;
    if (!ReadText(profile, s, "INSTRUMENT", instrument))
        return false;
    if (instrument != "VEXA") {
        WvUtil_SetLastError("slot header %s: INSTRUMENT is \"%s\", not VEXA", headerPath.GetString(),
                            instrument.GetString());
        return false;
    }
    if (!ReadRequired(profile, s, {"KIND", "PRIORITY", "ACQUISITION_TIME_START"}))
        return false;
    CString ref;
    if (!ReadText(profile, s, "IMAGE_REFERENCE", ref) || !CheckPlainName(headerPath, "IMAGE_REFERENCE", ref))
        return false;
    // Stored only once it has passed the name check, so a refused reference does not reach the
    // caller.
    imageRef = ref;
    return ReadInt(profile, s, "IMAGE_BLOCK_REFERENCE", block) &&
           ReadRequired(profile, s, {"IS_FINAL_BLOCK", "NUMBER_OF_PIXEL_FILES", "NUMBER_OF_AUXDATA_FILES"});
}

bool ReadRadiometry(WvProfile& profile, CArray<double>& gain, CArray<double>& offset)
{
    // Emptied before the keys are read, so that a missing key leaves two empty lists and no values
    // of an earlier header.
    gain.RemoveAll();
    offset.RemoveAll();
    CString gainText;
    CString offsetText;
    if (!ReadText(profile, "RADIOMETRY", "GAIN", gainText) || !ReadText(profile, "RADIOMETRY", "OFFSET", offsetText))
        return false;
    // The brackets that FormatList writes are stripped before splitting at commas: "[1.5,2]" goes
    // on as "1.5,2".
    gainText.Trim("[]");
    offsetText.Trim("[]");
    WvUtil::ExtractDoubleArray(gain, gainText, ',');
    WvUtil::ExtractDoubleArray(offset, offsetText, ',');
    return true;
}

bool ReadAuxDataFile(WvProfile& profile, const CString& headerPath, CString& auxFile)
{
    CString name;
    if (!ReadText(profile, "AUXDATA_FILE_1", "FILENAME", name) || !CheckPlainName(headerPath, "FILENAME", name))
        return false;
    auxFile = name;
    if (!ReadRequired(profile, "AUXDATA_FILE_1", {"NB_CATEGORIES"}))
        return false;
    // The three category sections must carry the same four keys; their values are not interpreted
    // here.
    for (const char* cat : {"AUXDATA_FILE_1_CAT_1", "AUXDATA_FILE_1_CAT_2", "AUXDATA_FILE_1_CAT_3"}) {
        if (!ReadRequired(profile, cat, {"CAT_NAME", "NB_CELLS", "NB_WORD16_PER_CELL", "NB_STAMP32_CELL"}))
            return false;
    }
    return true;
}

bool ReadPixelShape(WvProfile& profile, const CString& headerPath, int& bands, int& lines, int& cells)
{
    const char* s = "PIXEL_FILE_1";
    CString value;
    if (!ReadProfile(profile, s, "NB_LAYERS", "", value))
        return false;
    // The counts go straight to the caller's variables, ahead of the shape check, so the mismatch
    // message can show what the header held; after a refusal they keep those values.
    bands = LeadingInt(value);
    if (!ReadRequired(profile, s, {"LAYERS"}) || !ReadProfile(profile, s, "NB_LINES", "", value))
        return false;
    lines = LeadingInt(value);
    if (!ReadProfile(profile, s, "NB_CELLS_PER_LINE", "", value))
        return false;
    cells = LeadingInt(value);
    if (!ReadRequired(profile, s, {"NB_PIXELS_IN_CELL", "LINEHEADER32_SIZE"}))
        return false;
    if (bands == WvImager::kBandCount && lines == WvImager::kSlotLines && cells == WvImager::kSlotCells)
        return true;
    WvUtil_SetLastError("slot header %s: %d bands of %d lines x %d cells, not %d x %d x %d", headerPath.GetString(),
                        bands, lines, cells, WvImager::kBandCount, WvImager::kSlotLines, WvImager::kSlotCells);
    return false;
}

CString FormatList(const CArray<double>& values)
{
    // An empty list gives "[]", and 1.5 and 2 give "[1.5,2]". With %g a value keeps six
    // significant digits, so 0.123456789 is written as 0.123457.
    CString text = "[";
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
        CString item;
        item.Format("%g", values[i]);
        text += (i > 0 ? "," : "") + item;
    }
    return text + "]";
}

int SectionFailed(const char* section, const CString& headerPath)
{
    WvRCPrintLog("Failed to read [%s] section. [file=%s]", section, headerPath.GetString());
    return 0;
}

}  // namespace rchdr

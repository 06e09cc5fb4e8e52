/*
 * Parses a slot header into the pixel file name, the plane sizes and the per-band names, gains and
 * offsets. ReadHeader runs the section readers in a fixed order, because the band count from the
 * pixel file section sizes the radiometry arrays. The first missing or unacceptable value ends the
 * read through Refuse, which records the reason and returns FALSE. Fields read before a failure
 * keep their new values, so a record is meant for use only after ReadHeader returned TRUE; the
 * slot classes delete it otherwise.
 */
#include "WvSlot/WvHeaderSlotRecord.h"

#include "WvUtil/WvLastError.h"
#include "WvUtil/WvProfile.h"

#include <climits>
#include <cmath>
#include <cstdlib>

IMPLEMENT_DYNAMIC(WvHeaderSlot, CObject)
IMPLEMENT_DYNAMIC(WvHeaderSlotRecord, WvHeaderSlot)
IMPLEMENT_DYNAMIC(WvHeaderSlotL0, WvHeaderSlotRecord)
IMPLEMENT_DYNAMIC(WvHeaderSlotL1A, WvHeaderSlotRecord)

namespace {

const char kNotAvailable[] = "Not Available";
// Far above the imager's 8 bands; a list value of 255 characters holds fewer.
constexpr int kMaxBands = 256;

// Reads a required text key; false when it is missing.
bool ReadRequiredText(WvProfile& profile, const CString& section, const char* key, CString& value)
{
    return profile.ReadString(section, key, "", value) != 0;
}

bool ReadRequiredInt(WvProfile& profile, const CString& section, const char* key, int& value)
{
    // The result of the call decides whether the key is missing, not the value, so a 0 written in
    // the header is not mistaken for the default.
    return profile.ReadInt(section, key, 0, value) != 0;
}

}  // namespace

WvHeaderSlotRecord::WvHeaderSlotRecord(const char* pixelFileKey) : m_pixelFileKey(pixelFileKey)
{
    InitKeyString();
}

WvHeaderSlotRecord::~WvHeaderSlotRecord() = default;

// Called by the constructor, since the section readers need these names. The pixel file section is
// fixed, so only the first pixel file is described, whatever NUMBER_OF_PIXEL_FILES says.
BOOL WvHeaderSlotRecord::InitKeyString()
{
    m_strSectionGeneral = "GENERAL";
    m_strSectionRadiometry = "RADIOMETRY";
    m_strSectionPixelFile = "PIXEL_FILE_1";
    return TRUE;
}

// Returns FALSE in every case, so a reader can record the reason and leave in one statement.
BOOL WvHeaderSlotRecord::Refuse(const char* what)
{
    WvUtil_SetLastError("slot header %s: %s", m_strHeaderPath.GetString(), what);
    return FALSE;
}

bool WvHeaderSlotRecord::IsPlainFileName(const CString& name)
{
    // "." and ".." contain no separator, so the character tests below would let them through.
    if (name.IsEmpty() || name == "." || name == "..")
        return false;
    // "S.pix" passes, while "../S.pix", "a\S.pix" and "C:S.pix" are refused.
    return name.Find('/') < 0 && name.Find('\\') < 0 && name.Find(':') < 0;
}

BOOL WvHeaderSlotRecord::ReadHeader(CString path)
{
    // Set before anything can fail, because Refuse quotes this path.
    m_strHeaderPath = path;
    WvProfile profile;
    if (!profile.Create(path, 0))
        return Refuse("no header file named");
    if (!ReadHeaderGeneral(profile) || !ReadHeaderPixelFile(profile))
        return FALSE;
    // Has to come before the radiometry, which converts the band count to an unsigned array size:
    // a count of -1 would turn into a huge one.
    if (m_nBand < 1)
        return Refuse("NB_LAYERS is below 1");
    if (!ReadHeaderRadiometry(profile))
        return FALSE;
    return ReadHeaderAuxFile(profile);
}

BOOL WvHeaderSlotRecord::ReadHeaderGeneral(WvProfile& profile)
{
    const CString& s = m_strSectionGeneral;
    CString kind;
    CString finalBlock;
    if (!ReadRequiredText(profile, s, "INSTRUMENT", m_strInstrument))
        return Refuse("GENERAL INSTRUMENT is missing");
    if (!ReadRequiredText(profile, s, "KIND", kind))
        return Refuse("GENERAL KIND is missing");
    // The comparison ignores case: "image" gives 0, and any other text gives 1.
    m_nKind = kind.CompareNoCase("IMAGE") == 0 ? 0 : 1;
    if (!ReadRequiredText(profile, s, "PRIORITY", m_strPriority))
        return Refuse("GENERAL PRIORITY is missing");
    if (!ReadParameterTime(profile, s, "ACQUISITION_TIME_START", m_timeAcquisition))
        return FALSE;
    if (!ReadRequiredText(profile, s, "IMAGE_REFERENCE", m_strImageReference))
        return Refuse("GENERAL IMAGE_REFERENCE is missing");
    if (!ReadRequiredInt(profile, s, "IMAGE_BLOCK_REFERENCE", m_nImageBlockReference))
        return Refuse("GENERAL IMAGE_BLOCK_REFERENCE is missing");
    if (!ReadRequiredText(profile, s, "IS_FINAL_BLOCK", finalBlock))
        return Refuse("GENERAL IS_FINAL_BLOCK is missing");
    // Only FALSE, in any case, gives 0; every other text marks the block as final.
    m_nFinalBlock = finalBlock.CompareNoCase("FALSE") == 0 ? 0 : 1;
    if (!ReadRequiredInt(profile, s, "NUMBER_OF_PIXEL_FILES", m_nPxlFileCount))
        return Refuse("GENERAL NUMBER_OF_PIXEL_FILES is missing");
    if (!ReadRequiredInt(profile, s, "NUMBER_OF_AUXDATA_FILES", m_nAuxFileCount))
        return Refuse("GENERAL NUMBER_OF_AUXDATA_FILES is missing");
    return TRUE;
}

BOOL WvHeaderSlotRecord::ReadHeaderPixelFile(WvProfile& profile)
{
    const CString& s = m_strSectionPixelFile;
    if (!ReadRequiredText(profile, s, m_pixelFileKey, m_strDataFilename))
        return Refuse("the pixel file name is missing");
    // The name comes from outside: only a file beside the header is read.
    if (!IsPlainFileName(m_strDataFilename)) {
        CString what;
        what.Format("pixel file name \"%s\" is not a plain file name in the header's folder",
                    m_strDataFilename.GetString());
        // Emptied only after the message above has quoted it, so a refused name is not left in the
        // record.
        m_strDataFilename.Empty();
        return Refuse(what);
    }
    if (!ReadRequiredInt(profile, s, "NB_LAYERS", m_nBand))
        return Refuse("PIXEL_FILE_1 NB_LAYERS is missing");
    // Gains, offsets and names are held per band: a count no imager has is
    // refused before anything is sized by it.
    if (m_nBand > kMaxBands)
        return Refuse("NB_LAYERS is larger than any band list this reader holds");
    // A count of 0 or less gets no array. ReadBandName then stores nothing, and ReadHeader refuses
    // the count once this section is read.
    m_pBandName.reset(m_nBand > 0 ? new CString[static_cast<size_t>(m_nBand)] : nullptr);
    if (!ReadBandName(profile, s, "LAYERS"))
        return Refuse("PIXEL_FILE_1 LAYERS is missing");
    if (!ReadRequiredInt(profile, s, "NB_LINES", m_nLine))
        return Refuse("PIXEL_FILE_1 NB_LINES is missing");
    if (!ReadRequiredInt(profile, s, "NB_CELLS_PER_LINE", m_nColumn))
        return Refuse("PIXEL_FILE_1 NB_CELLS_PER_LINE is missing");
    // Kept for GetPixelCount only: the planes are sized in cells, so this number takes no part in
    // the overflow check below.
    if (!ReadRequiredInt(profile, s, "NB_PIXELS_IN_CELL", m_nPixelInCell))
        return Refuse("PIXEL_FILE_1 NB_PIXELS_IN_CELL is missing");
    if (!ReadRequiredInt(profile, s, "LINEHEADER32_SIZE", m_nSizeLineHeader))
        return Refuse("PIXEL_FILE_1 LINEHEADER32_SIZE is missing");
    // Every loaded sample is addressed by a signed 32-bit index; sizes whose
    // product does not fit describe no pixel file this reader can hold.
    if (m_nBand > 0 && m_nLine > 0 && m_nColumn > 0) {
        // Widened before multiplying: 65536 lines of 32768 cells make 2147483648, one more than
        // INT_MAX, and are refused even for one band. The plane is tested first, so the product
        // with at most 256 bands stays within 64 bits. Line or cell counts of 0 or less skip this
        // check and are turned down when samples are loaded.
        int64_t plane = static_cast<int64_t>(m_nLine) * m_nColumn;
        if (plane > INT_MAX || plane * m_nBand > INT_MAX)
            return Refuse("NB_LAYERS x NB_LINES x NB_CELLS_PER_LINE overflows");
    }
    return TRUE;
}

BOOL WvHeaderSlotRecord::ReadHeaderRadiometry(WvProfile& profile)
{
    // ReadHeader has made sure the count is at least 1, and ReadHeaderPixelFile that it is at most
    // kMaxBands.
    const auto count = static_cast<size_t>(m_nBand);
    m_pGain.reset(new float[count]);
    m_pOffset.reset(new float[count]);
    m_nGainRead = 0;
    m_nOffsetRead = 0;
    if (!ReadBandValue(profile, m_strSectionRadiometry, "GAIN", m_pGain.get(), &m_nGainRead) ||
        !ReadBandValue(profile, m_strSectionRadiometry, "OFFSET", m_pOffset.get(), &m_nOffsetRead)) {
        // Both arrays go even if only OFFSET was missing, so gains are not kept without offsets
        // and both getters answer -1.
        m_pGain.reset();
        m_pOffset.reset();
        m_nGainRead = 0;
        m_nOffsetRead = 0;
        return Refuse("RADIOMETRY GAIN or OFFSET is missing");
    }
    // A short list is read as far as it goes; the rest of the bands are NaN
    // so no calibration silently uses a made-up number.
    if (m_nGainRead < m_nBand || m_nOffsetRead < m_nBand)
        WvUtil_SetLastError("slot header %s: GAIN gives %d and OFFSET %d of %d band values; the others are NaN",
                            m_strHeaderPath.GetString(), m_nGainRead, m_nOffsetRead, m_nBand);
    // With 8 bands, 6 gains and 8 offsets the header is still accepted: bands 6 and 7 have a NaN
    // gain and a real offset.
    return TRUE;
}

BOOL WvHeaderSlotRecord::ReadHeaderAuxFile(WvProfile&)
{
    return TRUE;
}

namespace {

// Splits a list value: surrounding brackets off, runs of blanks and commas
// between the items.
template <class Store>
int ForEachListItem(CString text, int count, Store store)
{
    text.Trim("[]");
    int filled = 0;
    int start = 0;
    // "[0.5, 0.6 0.7]" with a count of 8 stores items 0 to 2 and returns 3. With a count of 2 the
    // third item is ignored.
    while (filled < count) {
        CString token = text.Tokenize(" ,", start);
        // Tokenize sets start to -1 when no item is left, so the token is tested through start
        // before it is stored.
        if (start < 0)
            break;
        store(filled++, token);
    }
    return filled;
}

}  // namespace

BOOL WvHeaderSlotRecord::ReadBandValue(WvProfile& profile, CString section, CString key, float* out,
                                       int* read)
{
    CString text;
    if (!profile.ReadString(section, key, "", text))
        return FALSE;
    // Filled before parsing, since new float[] leaves the values unset and a short list reaches
    // only the first ones.
    for (int i = 0; i < m_nBand; ++i)
        out[i] = std::nanf("");
    *read = ForEachListItem(text, m_nBand, [out](int i, const CString& token) {
        out[i] = static_cast<float>(std::atof(token));
    });
    return TRUE;
}

BOOL WvHeaderSlotRecord::ReadBandName(WvProfile& profile, CString section, CString key)
{
    CString text;
    if (!profile.ReadString(section, key, "", text))
        return FALSE;
    CString* names = m_pBandName.get();
    // Names missing from a short list stay empty strings, and unlike short gains and offsets they
    // are not reported.
    ForEachListItem(text, m_nBand, [names](int i, const CString& token) { names[i] = token; });
    return TRUE;
}

BOOL WvHeaderSlotRecord::ReadParameterTime(WvProfile& profile, CString section, CString key, CTime& out)
{
    CString text;
    if (!profile.ReadString(section, key, "", text))
        return Refuse("GENERAL ACQUISITION_TIME_START is missing");
    int field[6] = {};
    int count = 0;
    int start = 0;
    while (count < 6) {
        // "2002-05-04 10.11.12" gives the six numbers 2002, 5, 4, 10, 11 and 12; anything after
        // the sixth is ignored. A colon does not separate, so "10:11:12" counts as one item and
        // the text is refused with four.
        CString token = text.Tokenize("-. ", start);
        if (start < 0)
            break;
        field[count++] = std::atoi(token);
    }
    const bool inRange = count == 6 && field[0] >= 1900 && field[1] >= 1 && field[1] <= 12 &&
                         field[2] >= 1 && field[2] <= 31 && field[3] >= 0 && field[3] <= 23 &&
                         field[4] >= 0 && field[4] <= 59 && field[5] >= 0 && field[5] <= 59;
    if (!inRange)
        return Refuse("GENERAL ACQUISITION_TIME_START is not a time of six numbers");
    // The -1 leaves it to the C runtime to work out whether daylight saving time applies to this
    // local time.
    out = CTime(field[0], field[1], field[2], field[3], field[4], field[5], -1);
    return TRUE;
}

float WvHeaderSlotRecord::GetGain(int band) const
{
    // The pointer is null until the radiometry was read and after it failed; the band count alone
    // would not show that, as it is set earlier.
    if (!m_pGain || band < 0 || band >= m_nBand)
        return -1.0f;
    return m_pGain[static_cast<size_t>(band)];
}

float WvHeaderSlotRecord::GetOffset(int band) const
{
    if (!m_pOffset || band < 0 || band >= m_nBand)
        return -1.0f;
    return m_pOffset[static_cast<size_t>(band)];
}

CString WvHeaderSlotRecord::GetBandName(int band) const
{
    // Inside the range the stored name is returned as it is, so a band the LAYERS list did not
    // reach gives an empty string, not "Not Available".
    if (!m_pBandName || band < 0 || band >= m_nBand)
        return kNotAvailable;
    return m_pBandName[static_cast<size_t>(band)];
}

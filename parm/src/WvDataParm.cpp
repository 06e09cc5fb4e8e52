#include "WvParm/WvDataParm.h"

#include "ParmPath.h"
#include "ParmStaging.h"

#include "WvUtil/WvLastError.h"

IMPLEMENT_DYNAMIC(WvDataParm, CObject)

using wvparm::Holds;
using wvparm::PathHolds;

WvDataParm::WvDataParm(CString path, int writeDefault)
    : m_strPathname(path), m_bWriteDefault(writeDefault)
{
    InitFileString();
    // Something there that is no file counts as a file: its read is refused
    // rather than defaults written over it.
    m_bIsFile = Holds(m_strPathname) != PathHolds::Nothing ? 1 : 0;
}

WvDataParm::WvDataParm(int writeDefault) : m_bWriteDefault(writeDefault)
{
    InitFileString();
    m_bIsFile = 1;
}

WvDataParm::~WvDataParm() = default;

int WvDataParm::InitFileString()
{
    m_strFileSection = "FILE_INFO";
    m_strKeyTitle = "TITLE";
    m_strKeyVersion = "VERSION";
    m_strKeyVersionTime = "VERSION_TIME";
    m_strKeyAuthor = "AUTHOR";
    m_strKeyDescription = "DESCRIPTION";
    m_strTitle = "L2 Parameters";
    m_fVersion = 1.0f;
    m_tmVersion = CTime::GetCurrentTime();
    m_strAuthor = "TALV";
    m_strDescription = "TALV";
    InitColorString();
    return 1;
}

void WvDataParm::InitColorString()
{
    m_strColorSection = "COLOR_INFO";
    m_strKeyImageFormat = "IMAGE_FILE_FORMAT";
    m_strKeyJpgQuality = "IMAGE_JPG_QUALITY";
    m_strImageFormat = "JPG";
    m_iJpgQuality = 0;
}

void WvDataParm::operator=(const WvDataParm& other)
{
    if (this == &other)
        return;
    m_strTitle = other.m_strTitle;
    m_fVersion = other.m_fVersion;
    m_tmVersion = other.m_tmVersion;
    m_strAuthor = other.m_strAuthor;
    m_strDescription = other.m_strDescription;
    m_bIsFile = other.m_bIsFile;
    m_strFileSection = other.m_strFileSection;
    m_strKeyTitle = other.m_strKeyTitle;
    m_strKeyVersion = other.m_strKeyVersion;
    m_strKeyVersionTime = other.m_strKeyVersionTime;
    m_strKeyAuthor = other.m_strKeyAuthor;
    m_strKeyDescription = other.m_strKeyDescription;
    m_strPathname = other.m_strPathname;
    m_strColorSection = other.m_strColorSection;
    m_strKeyImageFormat = other.m_strKeyImageFormat;
    m_strImageFormat = other.m_strImageFormat;
    m_bWriteDefault = other.m_bWriteDefault;
    m_strKeyJpgQuality = other.m_strKeyJpgQuality;
    m_iJpgQuality = other.m_iJpgQuality;
}

// ---- the record shape over the key table ----

void WvDataParm::DeclareKeys(WvParmKeys&) {}

int WvDataParm::ApplyKeys(WvParmKeys::Mode mode)
{
    WvParmKeys keys(*this, mode);
    DeclareKeys(keys);
    return keys.Finish();
}

WvParmKeys::Fields WvDataParm::ExportFields()
{
    WvParmKeys::Fields fields;
    WvParmKeys keys(*this, WvParmKeys::Export, &fields);
    DeclareKeys(keys);
    return fields;
}

void WvDataParm::ImportFields(const WvParmKeys::Fields& fields)
{
    WvParmKeys::Fields copy = fields;
    WvParmKeys keys(*this, WvParmKeys::Import, &copy);
    DeclareKeys(keys);
}

int WvDataParm::CreateWithDefaults()
{
    if (!WriteParameters()) {
        // The record still holds valid defaults; the caller goes on with them.
        WvUtil_SetLastError("Parameter file not created: %s", m_strPathname.GetString());
        WvParmLog("parameter file not created: %s", m_strPathname.GetString());
        return 0;
    }
    m_bIsFile = 1;
    return 1;
}

int WvDataParm::ReadKeysWithoutHeader()
{
    if (!m_bIsFile) {
        CreateWithDefaults();
        return 1;
    }
    if (wvparm::RefusedRead(m_strPathname))
        return 0;
    ApplyKeys(WvParmKeys::Read);
    return 1;
}

int WvDataParm::InitKeyString()
{
    ApplyKeys(WvParmKeys::Defaults);
    return 1;
}

int WvDataParm::ReadParameters()
{
    if (!m_bIsFile) {
        CreateWithDefaults();
        return 1;
    }
    if (!ReadVersion())
        return 0;
    return ApplyKeys(WvParmKeys::Read);
}

int WvDataParm::WriteParameters()
{
    // One batch: the file holds the whole old record or the whole new one.
    return wvparm::WriteWholeFile(*this, [this] {
        if (!WriteVersion())
            return 0;
        return ApplyKeys(WvParmKeys::Write);
    });
}

// ---- header and colour section ----

void WvDataParm::DeclareHeader(WvParmKeys& keys)
{
    keys.Section(m_strFileSection);
    keys.String(m_strKeyTitle, m_strTitle, "L2 Parameters");
    keys.Float(m_strKeyVersion, m_fVersion, 1.0f);
    keys.Time(m_strKeyVersionTime, m_tmVersion, m_tmVersion);
    keys.String(m_strKeyAuthor, m_strAuthor, "TALV");
    keys.String(m_strKeyDescription, m_strDescription, "TALV");
}

int WvDataParm::ReadVersion()
{
    if (wvparm::RefusedRead(m_strPathname))
        return 0;
    if (Holds(m_strPathname) == PathHolds::Nothing) {
        m_fVersion = 1.0f;
        return CreateWithDefaults();
    }
    WvParmKeys keys(*this, WvParmKeys::Read);
    DeclareHeader(keys);
    return 1;
}

int WvDataParm::WriteVersion()
{
    if (m_fVersion < 0.0f)
        return 0;
    WvParmKeys keys(*this, WvParmKeys::Write);
    DeclareHeader(keys);
    return keys.Finish();
}

int WvDataParm::ReadColorInfo()
{
    ReadParameter(m_strColorSection, m_strKeyImageFormat, m_strImageFormat, 0);
    ReadParameter(m_strColorSection, m_strKeyJpgQuality, m_iJpgQuality, 0);
    return 1;
}

int WvDataParm::WriteColorInfo()
{
    return WriteParameter(m_strColorSection, m_strKeyImageFormat, m_strImageFormat) &&
                   WriteParameter(m_strColorSection, m_strKeyJpgQuality, m_iJpgQuality)
               ? 1
               : 0;
}

// ---- path ----

int WvDataParm::SetPathname(CString path)
{
    m_strPathname = path;
    return 1;
}

int WvDataParm::SetPathnameAndCheck(CString path)
{
    CString why;
    if (Holds(path, &why) != PathHolds::File) {
        WvUtil_SetLastError("%s", why.GetString());
        return 0;
    }
    m_strPathname = path;
    m_bIsFile = 1;
    return 1;
}

// ---- header and colour values ----

int WvDataParm::SetTitle(CString title)
{
    m_strTitle = title;
    return 1;
}

int WvDataParm::SetVersion(float version)
{
    m_fVersion = version;
    return 1;
}

int WvDataParm::SetVersionTime(CTime time)
{
    m_tmVersion = time;
    return 1;
}

int WvDataParm::SetAuthor(CString author)
{
    m_strAuthor = author;
    return 1;
}

int WvDataParm::SetDescription(CString description)
{
    m_strDescription = description;
    return 1;
}

int WvDataParm::SetImageFormat(CString format)
{
    m_strImageFormat = format;
    return 1;
}

int WvDataParm::SetJpgQuality(int quality)
{
    m_iJpgQuality = quality;
    return 1;
}

int WvDataParm::GetJpgQuality(int raw, CString* name) const
{
    if (raw != 0)
        return m_iJpgQuality;
    // The image writer's JPEG save flags.
    struct Step {
        int flag;
        const char* name;
    };
    static constexpr Step kSuperb{0x80, "superb"}, kDefault{0, "good(default)"},
        kNormal{0x200, "normal"}, kAverage{0x400, "average"}, kBad{0x800, "bad"};
    if (name != nullptr)
        *name = "none";
    if (m_strImageFormat.Find("JPG") < 0)
        return 0;
    const int q = m_iJpgQuality;
    const Step& step = q >= 100              ? kSuperb
                       : q == 0 || q >= 75 ? kDefault
                       : q >= 50           ? kNormal
                       : q >= 25           ? kAverage
                                           : kBad;
    if (name != nullptr)
        *name = step.name;
    return step.flag;
}

// The password kind of the key table: secrets never reach a file in the clear.
#include "WvParm/WvParmKeys.h"

#include "WvParm/WvDataParm.h"

#include "ParmPassword.h"

void WvParmKeys::Password(const CString& key, CString& value, unsigned flags)
{
    if (!Active())
        return;
    switch (m_mode) {
    case Export:
    case Import:
        break;  // a secret is never a plain field
    case Defaults:
        value.Empty();
        break;
    case Read: {
        // Written back in place of a missing key: the value held, protected
        // (or nothing when it cannot be).
        CString current;
        if (!wvparm::ProtectPassword(value, &current))
            current.Empty();
        CString text;
        if (m_record.ReadParameterString(m_section, key, current, text, ForceArg(flags)) == 0) {
            if (flags & Required)
                m_result = 0;
            break;
        }
        CString plain;
        if (wvparm::ReadStoredPassword(text, &plain) == wvparm::StoredPassword::Damaged) {
            // Altered, or sealed under another installation's key: the
            // value held stays.
            WvParmLog("password %s in %s cannot be unprotected", key.GetString(),
                      m_record.GetPathname().GetString());
            break;
        }
        value = plain;
        break;
    }
    case Write: {
        CString stored;
        if (!wvparm::ProtectPassword(value, &stored)) {
            WvParmLog("password %s for %s not written: it cannot be protected", key.GetString(),
                      m_record.GetPathname().GetString());
            m_result = 0;
            break;
        }
        Check(m_record.WriteParameterString(m_section, key, stored));
        break;
    }
    }
}

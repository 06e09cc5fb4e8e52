/*
 * Copies the text of a database exception into a caller's buffer, cut to fit and zero-terminated.
 */
#include "WvDB/WvDBVariant.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CDBException, CException)

BOOL CDBException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    // One place is kept for the terminator: with nMaxError 5, at most 4 characters are copied.
    const size_t n = std::min<size_t>(static_cast<size_t>(m_strError.GetLength()), nMaxError - 1);
    std::memcpy(lpszError, m_strError.GetString(), n);
    lpszError[n] = '\0';
    return m_strError.IsEmpty() ? FALSE : TRUE;
}

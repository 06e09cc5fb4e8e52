/*
 * Provides run-time type information and the base behaviour of exceptions. Each CRuntimeClass
 * points to its base class, and IsKindOf starts at the object's own descriptor and follows those
 * pointers. ReportError shows the text from GetErrorMessage, which derived exceptions supply.
 */
#include "platform/cobject.h"

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr,
                                       nullptr};

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr;
}

// Compares descriptors by address, so each class needs a single one. A class counts as derived
// from itself; CObject's null base ends the walk.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass)
        if (c == pBaseClass)
            return TRUE;
    return FALSE;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }
void CObject::Serialize(CArchive&) {}
void CObject::AssertValid() const {}
void CObject::Dump(CDumpContext&) const {}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

IMPLEMENT_DYNAMIC(CException, CObject)

void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

// Leaves an empty string and returns FALSE, which makes ReportError use its fixed text.
BOOL CException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError != nullptr && nMaxError > 0)
        *lpszError = '\0';
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID)
{
    (void)nMessageID;
    char text[1024];
    if (!GetErrorMessage(text, sizeof text))
        return platform::MessageBox("No error message is available.", {}, nType);
    return platform::MessageBox(text, {}, nType);
}

IMPLEMENT_DYNAMIC(CInvalidArgException, CException)

/*
 * Copies version, title, author and description between a parameter object and the page's fields:
 * SetData loads the fields and GetData writes them back. ReadFile and SaveFile work on the object
 * alone, so call SetData after reading and GetData before saving. Without an object, SetData and
 * GetData change nothing yet return TRUE, while the file methods fail.
 */
#include "WvCommonCtrl/CTabPageSSLParm.h"

#include "WvParm/WvDataParm.h"

CTabPageSSLParm::CTabPageSSLParm(QWidget* parent) : QWidget(parent) {}

CTabPageSSLParm::CTabPageSSLParm(UINT templateId, QWidget* parent) : QWidget(parent)
{
    setObjectName(QString("IDD_%1").arg(templateId));
}

CTabPageSSLParm::~CTabPageSSLParm() = default;

BOOL CTabPageSSLParm::SetData()
{
    if (m_pParm != nullptr) {
        m_fVersion = m_pParm->GetVersion();
        m_strTitle = m_pParm->GetTitle();
        m_strAuthor = m_pParm->GetAuthor();
        m_strDescription = m_pParm->GetDescription();
    }
    return TRUE;
}

BOOL CTabPageSSLParm::GetData()
{
    if (m_pParm != nullptr) {
        m_pParm->SetVersion(m_fVersion);
        m_pParm->SetTitle(m_strTitle);
        m_pParm->SetAuthor(m_strAuthor);
        m_pParm->SetDescription(m_strDescription);
    }
    return TRUE;
}

BOOL CTabPageSSLParm::ReadFile(CString)
{
    return m_pParm != nullptr && m_pParm->ReadParameters();
}

BOOL CTabPageSSLParm::SaveFile(CString path)
{
    if (m_pParm == nullptr)
        return FALSE;
    m_pParm->SetPathname(path);
    return m_pParm->WriteParameters();
}

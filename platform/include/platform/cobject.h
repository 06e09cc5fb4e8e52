// CObject, run-time class records and CException with the MFC semantics the
// system relies on: IsKindOf over a chain of class records, dynamic creation,
// exceptions thrown as heap pointers and released with Delete().
#pragma once

#include "platform/messagebox.h"
#include "platform/wintypes.h"

class CObject;
class CArchive;
class CDumpContext;

struct CRuntimeClass
{
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();
    CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

class CObject
{
public:
    static CRuntimeClass classCObject;

    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const;
    virtual void Dump(CDumpContext& dc) const;

    BOOL IsKindOf(const CRuntimeClass* pClass) const;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                 \
public:                                             \
    static CRuntimeClass class##class_name;         \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define TALV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, pfnNew)          \
    CRuntimeClass class_name::class##class_name = {                                       \
        #class_name, static_cast<int>(sizeof(class class_name)), schema, pfnNew,          \
        RUNTIME_CLASS(base_class_name)};                                                  \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    TALV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                          \
    CObject* class_name::CreateObject() { return new class_name; }                \
    TALV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF,              \
                                class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                    \
    CObject* class_name::CreateObject() { return new class_name; }                \
    TALV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema,             \
                                class_name::CreateObject)

class CException : public CObject
{
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}

    // Frees a heap-thrown exception; a stack or static one is left alone.
    void Delete();

    // Copies the error text into the buffer (always terminated); FALSE when
    // the exception has no text.
    virtual BOOL GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
    // Shows the error text in a message box; returns the box's answer.
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

    BOOL m_bAutoDelete;
};

// Thrown (as a heap pointer) for an argument outside what an operation
// accepts, such as an element index past the end of a collection.
class CInvalidArgException : public CException
{
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    CInvalidArgException() = default;
};

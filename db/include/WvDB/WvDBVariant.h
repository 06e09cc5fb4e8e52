// A column value as the driver delivers it (its kind chosen by the driver
// from the column's SQL type), and the error a database call raises.
#pragma once

#include "platform/afx.h"

#include <cstdint>
#include <string>
#include <vector>

// Kinds of CDBVariant::m_dwType.
constexpr DWORD DBVT_NULL = 0;
constexpr DWORD DBVT_BOOL = 1;
constexpr DWORD DBVT_UCHAR = 2;
constexpr DWORD DBVT_SHORT = 3;
constexpr DWORD DBVT_LONG = 4;
constexpr DWORD DBVT_SINGLE = 5;
constexpr DWORD DBVT_DOUBLE = 6;
constexpr DWORD DBVT_DATE = 7;
constexpr DWORD DBVT_STRING = 8;
constexpr DWORD DBVT_BINARY = 9;
constexpr DWORD DBVT_ASTRING = 10;
constexpr DWORD DBVT_WSTRING = 11;

// Calendar fields of a date value; fraction in nanoseconds.
struct TIMESTAMP_STRUCT {
    int16_t year = 0;
    uint16_t month = 0;
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint32_t fraction = 0;
};

// Only the member of the value's kind is meaningful.
class CDBVariant {
public:
    void Clear() { *this = CDBVariant(); }

    DWORD m_dwType = DBVT_NULL;
    BOOL m_boolVal = FALSE;
    unsigned char m_chVal = 0;
    short m_iVal = 0;
    int32_t m_lVal = 0;
    float m_fltVal = 0.0f;
    double m_dblVal = 0.0;
    TIMESTAMP_STRUCT m_date;
    CString m_strVal;                 // DBVT_STRING, DBVT_ASTRING (UTF-8)
    std::u16string m_wstrVal;         // DBVT_WSTRING
    std::vector<uint8_t> m_binary;    // DBVT_BINARY
};

// Thrown as a heap pointer and released with Delete(), as CException.
// m_nRetCode is the call's return code (-1 for an error); m_strError the
// driver's message with its SQL state.
class CDBException : public CException {
    DECLARE_DYNAMIC(CDBException)
public:
    CDBException(short retCode, CString error, CString sqlState)
        : m_nRetCode(retCode), m_strError(std::move(error)), m_strSqlState(std::move(sqlState))
    {
    }

    BOOL GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    short m_nRetCode;
    CString m_strError;
    CString m_strSqlState;
};

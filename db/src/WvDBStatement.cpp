/*
 * Runs one SQL statement over ODBC. The constructor prepares it, Bind collects values in marker
 * order, Execute turns them into driver buffers, runs the statement and learns its result columns,
 * and Fetch copies one row at a time into memory. Value answers from that copy, so a reference it
 * returns should not be kept past the next Fetch. The buffers live in m_params because the driver
 * reads them through pointers when the statement runs. ODBC failures leave as the CDBException
 * pointers that Diagnose makes.
 */
#include "WvDBConnection.h"
#include "WvDBText.h"

#include <cstring>
#include <ctime>
#include <strings.h>

namespace wvdb {

namespace {

// Value returns a reference, so a lookup that finds nothing needs an object that outlives the
// call.
const CDBVariant kNull;

// Copies the raw bytes of value, so T must be a plain type without pointers of its own.
template <class T>
void Store(std::vector<char>& buffer, const T& value)
{
    buffer.resize(sizeof(T));
    std::memcpy(buffer.data(), &value, sizeof(T));
}

}  // namespace

Statement::Statement(Connection& connection, const std::string& sql) : m_connection(connection)
{
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, connection.Handle(), &m_stmt);
    // There is no statement handle yet, so the error is read from the connection's handle.
    if (!SQL_SUCCEEDED(rc))
        throw connection.Diagnose(rc, SQL_HANDLE_DBC, connection.Handle());
    rc = SQLPrepare(m_stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
    if (!SQL_SUCCEEDED(rc)) {
        // The error is read before the handle is freed, because its records go with the handle.
        // The handle is freed here by hand, as the destructor does not run for an object whose
        // constructor throws.
        CDBException* e = connection.Diagnose(rc, SQL_HANDLE_STMT, m_stmt);
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        throw e;
    }
}

Statement::~Statement()
{
    SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
}

// SQL_NO_DATA passes as success: an UPDATE or DELETE that touches no row may end with it.
void Statement::Check(SQLRETURN rc)
{
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        throw m_connection.Diagnose(rc, SQL_HANDLE_STMT, m_stmt);
}

void Statement::Bind(const Param& value)
{
    // The driver hears of the value only in Execute, so no address inside m_params is handed out
    // while the list can still grow.
    m_params.push_back(Bound{value, {}, 0});
}

void Statement::Execute()
{
    // ODBC numbers the markers from 1, hence the increment before use.
    SQLUSMALLINT number = 0;
    for (Bound& p : m_params) {
        ++number;
        // Text is the default; the CString branch and the time-as-text branch set only the buffer
        // and the size.
        SQLSMALLINT cType = SQL_C_CHAR;
        SQLSMALLINT sqlType = SQL_VARCHAR;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        if (const auto* d = std::get_if<double>(&p.value)) {
            Store(p.buffer, *d);
            cType = SQL_C_DOUBLE;
            sqlType = SQL_DOUBLE;
            size = 15;
        } else if (const auto* i = std::get_if<int32_t>(&p.value)) {
            Store(p.buffer, static_cast<SQLINTEGER>(*i));
            cType = SQL_C_SLONG;
            sqlType = SQL_INTEGER;
            size = 10;
        } else if (const auto* u = std::get_if<uint32_t>(&p.value)) {
            // Declared to the server as BIGINT because the upper half of the range, such as
            // 3000000000, does not fit a signed INTEGER.
            Store(p.buffer, static_cast<SQLUINTEGER>(*u));
            cType = SQL_C_ULONG;
            sqlType = SQL_BIGINT;
            size = 19;
        } else if (const auto* l = std::get_if<int64_t>(&p.value)) {
            Store(p.buffer, static_cast<SQLBIGINT>(*l));
            cType = SQL_C_SBIGINT;
            sqlType = SQL_BIGINT;
            size = 19;
        } else if (const auto* f = std::get_if<float>(&p.value)) {
            Store(p.buffer, static_cast<SQLREAL>(*f));
            cType = SQL_C_FLOAT;
            sqlType = SQL_REAL;
            size = 7;
        } else if (const auto* s = std::get_if<CString>(&p.value)) {
            // Texts the setters did not cut (and conditions) too: bytes of
            // no UTF-8 character would make a UTF-8 server refuse the row.
            const std::string text = ValidUtf8(s->str());
            // The terminator is stored too but not counted: "abc" fills 4 bytes, with size 3 and,
            // below, indicator 3.
            p.buffer.assign(text.c_str(), text.c_str() + text.size() + 1);
            // An empty text still declares size 1, since drivers may refuse a column size of 0;
            // its indicator stays 0.
            size = static_cast<SQLULEN>(std::max<size_t>(text.size(), 1));
        } else if (const auto* t = std::get_if<CTime>(&p.value);
                   t != nullptr && m_connection.GetDialect().TimesAsText()) {
            // This branch must stand before the plain CTime one, which would otherwise take the
            // value for every dialect.
            const CString text = t->Format("%Y-%m-%d %H:%M:%S");
            p.buffer.assign(text.GetString(), text.GetString() + text.GetLength() + 1);
            size = static_cast<SQLULEN>(text.GetLength());
        } else if (const auto* t = std::get_if<CTime>(&p.value)) {
            // Local calendar time to the second.
            struct tm local {};
            t->GetLocalTm(&local);
            SQL_TIMESTAMP_STRUCT ts {};
            // struct tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and
            // 2. The fraction stays 0 from the initializer.
            ts.year = static_cast<SQLSMALLINT>(local.tm_year + 1900);
            ts.month = static_cast<SQLUSMALLINT>(local.tm_mon + 1);
            ts.day = static_cast<SQLUSMALLINT>(local.tm_mday);
            ts.hour = static_cast<SQLUSMALLINT>(local.tm_hour);
            ts.minute = static_cast<SQLUSMALLINT>(local.tm_min);
            ts.second = static_cast<SQLUSMALLINT>(local.tm_sec);
            Store(p.buffer, ts);
            cType = SQL_C_TYPE_TIMESTAMP;
            sqlType = SQL_TYPE_TIMESTAMP;
            size = 19;
        }
        // The indicator is never SQL_NULL_DATA, so no parameter is sent as NULL.
        p.indicator = cType == SQL_C_CHAR ? static_cast<SQLLEN>(p.buffer.size() - 1)
                                          : static_cast<SQLLEN>(p.buffer.size());
        // The driver keeps these addresses until SQLExecute, so neither the buffer nor the
        // indicator may move or change after this call.
        Check(SQLBindParameter(m_stmt, number, SQL_PARAM_INPUT, cType, sqlType, size, digits,
                               p.buffer.data(), static_cast<SQLLEN>(p.buffer.size()),
                               &p.indicator));
    }
    Check(SQLExecute(m_stmt));
    DescribeColumns();
}

// A statement without a result set, such as an INSERT, reports 0 columns and leaves the list
// empty. A name longer than 255 bytes is cut, which ODBC reports as success with information, so
// Check lets it pass.
void Statement::DescribeColumns()
{
    m_columns.clear();
    SQLSMALLINT count = 0;
    Check(SQLNumResultCols(m_stmt, &count));
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
        SQLCHAR name[256] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        Check(SQLDescribeCol(m_stmt, i, name, sizeof(name), &nameLength, &type, &size, &digits,
                             &nullable));
        m_columns.push_back(Column{reinterpret_cast<const char*>(name), type});
    }
}

bool Statement::Fetch()
{
    // Cleared before the fetch, so that after the last row Value gives the null variant and not
    // old data.
    m_row.clear();
    const SQLRETURN rc = SQLFetch(m_stmt);
    if (rc == SQL_NO_DATA)
        return false;
    Check(rc);
    // All values at once, in column order, as every driver allows.
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_row.push_back(ReadColumn(static_cast<SQLUSMALLINT>(i + 1), m_columns[i].type));
    return true;
}

// The index counts from 0, unlike the driver's column numbers.
const CDBVariant& Statement::Value(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_row.size())
        return kNull;
    return m_row[static_cast<size_t>(index)];
}

// Case is ignored because servers differ in how they fold column names. When two columns share a
// name, the first one wins.
const CDBVariant& Statement::Value(const char* column) const
{
    for (size_t i = 0; i < m_columns.size() && i < m_row.size(); ++i)
        if (strcasecmp(m_columns[i].name.c_str(), column) == 0)
            return m_row[i];
    return kNull;
}

// With a text of 10000 bytes, each full buffer gives 4095 bytes plus a terminator, so the pieces
// are 4095, 4095 and 1810.
std::string Statement::ReadText(SQLUSMALLINT index, SQLSMALLINT cType, bool& isNull)
{
    // Pieces until the driver has given the whole value; a text piece ends
    // with a terminator of its character size that is not part of the value.
    const size_t terminator = cType == SQL_C_CHAR ? 1 : cType == SQL_C_WCHAR ? sizeof(SQLWCHAR) : 0;
    std::string out;
    char buffer[4096];
    isNull = false;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(m_stmt, index, cType, buffer, sizeof(buffer), &indicator);
        if (rc == SQL_NO_DATA)
            break;
        Check(rc);
        if (indicator == SQL_NULL_DATA) {
            isNull = true;
            break;
        }
        const size_t room = sizeof(buffer) - terminator;
        // The indicator tells what was left before this call, or SQL_NO_TOTAL when the driver
        // cannot say. In both cases a full buffer holds exactly room bytes of value, and only a
        // smaller indicator marks a short last piece.
        size_t got = room;
        if (indicator != SQL_NO_TOTAL && static_cast<size_t>(indicator) < room)
            got = static_cast<size_t>(indicator);
        out.append(buffer, got);
        // A cut piece comes back as SQL_SUCCESS_WITH_INFO, so plain SQL_SUCCESS means the value is
        // complete.
        if (rc == SQL_SUCCESS)
            break;
    }
    return out;
}

CDBVariant Statement::ReadColumn(SQLUSMALLINT index, SQLSMALLINT type)
{
    CDBVariant v;
    SQLLEN indicator = 0;
    // Reads a value of fixed size straight into its target and sets the kind, which becomes
    // DBVT_NULL when the column is NULL; the target's content then means nothing.
    auto fixed = [&](SQLSMALLINT cType, void* target, SQLLEN size, DWORD kind) {
        Check(SQLGetData(m_stmt, index, cType, target, size, &indicator));
        v.m_dwType = indicator == SQL_NULL_DATA ? DBVT_NULL : kind;
    };
    bool isNull = false;
    switch (type) {
    case SQL_BIT: {
        unsigned char bit = 0;
        fixed(SQL_C_BIT, &bit, sizeof(bit), DBVT_BOOL);
        v.m_boolVal = bit != 0;
        break;
    }
    case SQL_TINYINT:
        fixed(SQL_C_UTINYINT, &v.m_chVal, sizeof(v.m_chVal), DBVT_UCHAR);
        break;
    case SQL_SMALLINT:
        fixed(SQL_C_SSHORT, &v.m_iVal, sizeof(v.m_iVal), DBVT_SHORT);
        break;
    case SQL_INTEGER:
        fixed(SQL_C_SLONG, &v.m_lVal, sizeof(v.m_lVal), DBVT_LONG);
        break;
    case SQL_REAL:
        fixed(SQL_C_FLOAT, &v.m_fltVal, sizeof(v.m_fltVal), DBVT_SINGLE);
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        fixed(SQL_C_DOUBLE, &v.m_dblVal, sizeof(v.m_dblVal), DBVT_DOUBLE);
        break;
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT ts {};
        // The driver widens the shorter kinds: a plain date gets time zero, a plain time gets the
        // current date.
        fixed(SQL_C_TYPE_TIMESTAMP, &ts, sizeof(ts), DBVT_DATE);
        v.m_date = TIMESTAMP_STRUCT{ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second,
                                    ts.fraction};
        break;
    }
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: {
        const std::string bytes = ReadText(index, SQL_C_BINARY, isNull);
        v.m_dwType = isNull ? DBVT_NULL : DBVT_BINARY;
        v.m_binary.assign(bytes.begin(), bytes.end());
        break;
    }
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR: {
        const std::string bytes = ReadText(index, SQL_C_WCHAR, isNull);
        v.m_dwType = isNull ? DBVT_NULL : DBVT_WSTRING;
        // ReadText counts bytes, so the length is divided to get the number of wide units.
        v.m_wstrVal.resize(bytes.size() / sizeof(SQLWCHAR));
        std::memcpy(v.m_wstrVal.data(), bytes.data(), v.m_wstrVal.size() * sizeof(SQLWCHAR));
        break;
    }
    default: {
        // Text, and the kinds a CDBVariant has no member for (decimal,
        // numeric, 64-bit integers): as text.
        std::string text = ReadText(index, SQL_C_CHAR, isNull);
        v.m_dwType = isNull ? DBVT_NULL : DBVT_STRING;
        v.m_strVal = CString(std::move(text));
        break;
    }
    }
    return v;
}

}  // namespace wvdb

/*
 * Opens an ODBC connection from a WvDBConnectInfo, picks the SQL dialect by the server's reported
 * name, and creates the schema where the dialect has a script and the tables are not there yet. A
 * null m_dbc means closed. Diagnose turns driver errors into exceptions and sets m_lost on a
 * broken link; Open and Close clear it. Diagnose only builds the exception, so its caller must
 * throw it.
 */
#include "WvDBConnection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <strings.h>
#include <system_error>

namespace wvdb {

namespace {

// The process's one ODBC environment, never freed: connections of any thread
// and any object share it.
SQLHENV Environment()
{
    static SQLHENV env = SQL_NULL_HENV;
    static std::once_flag once;
    // The first caller sets up the environment while other threads wait. A failed allocation is
    // not tried again: the handle stays null and Open reports it.
    std::call_once(once, [] {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
            return;
        // The ODBC version must be declared before a connection handle is allocated from the
        // environment.
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    });
    return env;
}

// For errors with no driver diagnostics behind them, so the SQL state is empty.
CDBException* ConfigError(const CString& text)
{
    return new CDBException(SQL_ERROR, text, CString());
}

}  // namespace

Connection::~Connection()
{
    Close();
}

CDBException* Connection::Diagnose(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle)
{
    CString text;
    CString firstState;
    bool lost = false;
    // Diagnostic records are numbered from 1, and the loop ends at the first one that cannot be
    // read. All messages are joined, but the exception carries the state of the first record.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(handleType, handle, i, state, &native, message,
                                         sizeof(message), &length)))
            break;
        const CString stateText(reinterpret_cast<const char*>(state));
        if (firstState.IsEmpty())
            firstState = stateText;
        // SQLSTATE class 08 covers connection errors, for example 08S01 for a failed communication
        // link.
        if (stateText.Left(2) == "08")
            lost = true;
        if (!text.IsEmpty())
            text += "; ";
        CString record;
        record.Format("%s (SQLSTATE %s)", reinterpret_cast<const char*>(message),
                      stateText.GetString());
        text += record;
    }
    // Without a class 08 record the driver is asked directly. While Open is still connecting,
    // m_dbc is null, so a refused login is not reported as a lost connection.
    if (!lost && IsOpen()) {
        SQLUINTEGER dead = SQL_CD_FALSE;
        if (SQL_SUCCEEDED(SQLGetConnectAttr(m_dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)))
            lost = dead == SQL_CD_TRUE;
    }
    if (lost && IsOpen()) {
        m_lost = true;
        text = "Connection to the database lost: " + text;
    }
    return new CDBException(static_cast<short>(rc), text, firstState);
}

void Connection::Open(const WvDBConnectInfo& info)
{
    Close();
    CString connectString;
    CString error;
    if (!info.BuildConnectString(connectString, error))
        throw ConfigError(error);
    if (info.GetKind() == WvDBConnectInfo::Kind::SQLiteFile) {
        // The embedded file is created on first use, in a folder of its own
        // user.
        const std::filesystem::path folder =
            std::filesystem::path(info.GetName().str()).parent_path();
        std::error_code ec;
        // A bare file name has no parent folder and needs none. Permissions are set only on a
        // folder created here; an existing one keeps its own.
        if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
            std::filesystem::create_directories(folder, ec);
            if (!ec)
                std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
            if (ec)
                throw ConfigError("Cannot create the database folder " + CString(folder.string()) +
                                  ": " + CString(ec.message()));
        }
    }

    SQLHENV env = Environment();
    if (env == SQL_NULL_HENV)
        throw ConfigError("The ODBC driver manager cannot be started.");
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)))
        throw ConfigError("The ODBC driver manager cannot make a connection.");
    // The limit of 15 seconds has to be set before connecting to have an effect.
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(15), 0);
    std::string text = connectString.str();
    const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                          SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    // The connection string holds the password: wipe our copy at once.
    std::fill(text.begin(), text.end(), '\0');
    if (!SQL_SUCCEEDED(rc)) {
        // The diagnostics belong to the handle, so they are read before it is freed.
        CDBException* e = Diagnose(rc, SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        throw e;
    }
    // The member takes the handle only once it is connected, so Close does not have to deal with
    // an unconnected one.
    m_dbc = dbc;
    m_lost = false;

    SQLCHAR dbms[128] = {};
    SQLSMALLINT length = 0;
    SQLGetInfo(m_dbc, SQL_DBMS_NAME, dbms, sizeof(dbms), &length);
    // The dialect must be known before the schema step, which takes its check query and script
    // from it.
    m_dialect = Dialect::FromDbmsName(reinterpret_cast<const char*>(dbms));
    try {
        CreateSchemaIfMissing();
    } catch (CDBException*) {
        // A connection whose schema could not be made is not kept: Open either finishes or leaves
        // the object closed.
        Close();
        throw;
    }
}

void Connection::Close()
{
    if (m_dbc == SQL_NULL_HDBC)
        return;
    SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    m_dbc = SQL_NULL_HDBC;
    m_lost = false;
}

void Connection::ExecuteDirect(const std::string& sql)
{
    Statement statement(*this, sql);
    statement.Execute();
}

void Connection::CreateSchemaIfMissing()
{
    // An empty script means the dialect has no schema to create here.
    const std::string_view script = m_dialect.CreateScript();
    if (script.empty())
        return;
    {
        // The block ends this statement before the transaction starts.
        Statement exists(*this, std::string(m_dialect.SchemaExistsQuery()));
        exists.Execute();
        int count = 0;
        // Drivers may deliver the count as a number or as text; both are accepted.
        if (exists.Fetch() && exists.Value(0).m_dwType == DBVT_LONG)
            count = exists.Value(0).m_lVal;
        else if (exists.Value(0).m_dwType == DBVT_STRING)
            count = atoi(exists.Value(0).m_strVal);
        if (count > 0)
            return;
    }
    // Statements end with ';' at the end of a line; comment lines are left
    // out. All or nothing: a half-made schema would pass the check above.
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                      0);
    try {
        std::string statement;
        size_t pos = 0;
        while (pos < script.size()) {
            // Lines are gathered until one ends with ';'. The lines "CREATE TABLE T (" and "A
            // INT);" run as one statement, while a ';' in the middle of a line ends nothing. A
            // last line without a newline is taken up to the end of the script.
            size_t end = script.find('\n', pos);
            if (end == std::string_view::npos)
                end = script.size();
            const std::string_view line = script.substr(pos, end - pos);
            pos = end + 1;
            if (line.starts_with("--"))
                continue;
            statement.append(line).append("\n");
            if (!line.empty() && line.back() == ';') {
                ExecuteDirect(statement);
                statement.clear();
            }
        }
        const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT);
        // A failed commit is thrown inside the try block so that it takes the same rollback path
        // as a failed statement.
        if (!SQL_SUCCEEDED(rc))
            throw Diagnose(rc, SQL_HANDLE_DBC, m_dbc);
    } catch (CDBException*) {
        // The rollback must come before autocommit is turned back on, because ODBC commits an open
        // transaction at that switch.
        SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
        SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT,
                          reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        throw;
    }
    // From here each statement commits by itself again.
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                      0);
}

}  // namespace wvdb

// One ODBC connection and the statements run on it. Every failing call
// throws a heap CDBException (return code, the driver's message and SQL
// state); a connection found dead is closed, so the next ConnectDB opens a
// new one.
#pragma once

#include "WvDB/WvDBConnectInfo.h"
#include "WvDB/WvDBVariant.h"

#include "WvDBOdbc.h"
#include "dialect/WvDBDialect.h"

#include <deque>
#include <string>
#include <variant>
#include <vector>


namespace wvdb {

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool IsOpen() const { return m_dbc != SQL_NULL_HDBC; }
    // Opens the connection; for the embedded SQLite file, creates its folder
    // and the schema on first use.
    void Open(const WvDBConnectInfo& info);
    void Close();

    const Dialect& GetDialect() const { return m_dialect; }
    SQLHDBC Handle() const { return m_dbc; }

    // The error of a failed call on handle (of handleType), from its
    // diagnostics; notes a broken link.
    CDBException* Diagnose(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle);
    // True once a call found the link to the server broken.
    bool IsLost() const { return m_lost; }

    // Runs a statement without parameters or results.
    void ExecuteDirect(const std::string& sql);

private:
    void CreateSchemaIfMissing();

    SQLHDBC m_dbc = SQL_NULL_HDBC;
    Dialect m_dialect;
    bool m_lost = false;
};

// A bound parameter of one of the member kinds.
using Param = std::variant<double, int32_t, uint32_t, int64_t, float, CString, CTime>;

class Statement {
public:
    // Prepares sql on the connection.
    Statement(Connection& connection, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters in the order of their markers.
    void Bind(const Param& value);
    void Execute();
    // Moves to the next row and reads its values; false after the last.
    bool Fetch();

    // A value of the current row, of the kind the driver chooses from the
    // column's SQL type. Column names compare without regard to case (one
    // server folds them to lower case); a missing column reads as NULL.
    const CDBVariant& Value(const char* column) const;
    const CDBVariant& Value(int index) const;

private:
    struct Bound {
        Param value;
        std::vector<char> buffer;
        SQLLEN indicator = 0;
    };
    struct Column {
        std::string name;
        SQLSMALLINT type = 0;
    };

    void Check(SQLRETURN rc);
    void DescribeColumns();
    CDBVariant ReadColumn(SQLUSMALLINT index, SQLSMALLINT type);
    std::string ReadText(SQLUSMALLINT index, SQLSMALLINT cType, bool& isNull);

    Connection& m_connection;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    std::deque<Bound> m_params;
    std::vector<Column> m_columns;
    std::vector<CDBVariant> m_row;
};

}  // namespace wvdb

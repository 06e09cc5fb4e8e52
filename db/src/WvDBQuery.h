// Statements with their bound parameters, the conditions of the paged
// selects, and the reading and writing of rows through their column lists.
#pragma once

#include "WvDB/WvDAO.h"
#include "WvDB/WvDBUtil.h"

#include "WvDBConnection.h"

#include <cmath>
#include <string>
#include <vector>

namespace wvdb {

struct Query {
    std::string sql;
    std::vector<Param> params;
};

struct Query;

// Conditions joined by AND, each with its parameters.
class Conditions {
public:
    void Add(const std::string& condition, std::vector<Param> params = {});
    // column between from and to, when both differ from the zero time.
    void DateRange(const char* column, CTime from, CTime to);
    // " WHERE ..." or nothing.
    std::string Where() const;
    // A paged statement: sql with these conditions' markers, then the
    // markers of the first and last row numbers.
    Query PageQuery(std::string sql, int first, int last) const;
    const std::vector<Param>& Params() const { return m_params; }

private:
    std::vector<std::string> m_conditions;
    std::vector<Param> m_params;
};

// The parameter of a member, of the member's kind.
inline Param ParamOf(double v) { return v; }
inline Param ParamOf(CTime v) { return v; }
inline Param ParamOf(int v) { return static_cast<int32_t>(v); }
inline Param ParamOf(unsigned long v) { return static_cast<uint32_t>(v); }
inline Param ParamOf(float v) { return v; }
inline Param ParamOf(const CString& v) { return v; }

// Fills a default row from the current result row by column names; a value
// that does not convert leaves its member at the default.
template <class Row>
void FillRow(const Statement& statement, Row& row)
{
    Row::Columns(row, [&](const char* column, auto& member, bool) {
        WvDBUtil::ConvertValueDBtoEntity(statement.Value(column), member);
    });
}

// INSERT of every writable column, the key (the first column) taken from
// the sequence named like it. wholeColumn, when given, goes as a whole
// number instead of a number with fraction.
template <class Row>
Query InsertQuery(const Dialect& dialect, const char* table, const Row& row,
                  const char* wholeColumn = nullptr)
{
    Query q;
    std::string columns;
    std::string values;
    Row::Columns(row, [&](const char* column, const auto& member, bool writable) {
        if (!writable)
            return;
        if (!columns.empty()) {
            columns += ", ";
            values += ", ";
        }
        columns += column;
        if (values.empty()) {
            values += dialect.NextKey(column);
            return;
        }
        values += "?";
        Param p = ParamOf(member);
        if (wholeColumn != nullptr && std::string_view(column) == wholeColumn)
            if (const double* d = std::get_if<double>(&p))
                p = static_cast<int64_t>(std::llround(*d));
        q.params.push_back(std::move(p));
    });
    q.sql = "INSERT INTO " + std::string(table) + " (" + columns + ") VALUES (" + values + ")";
    return q;
}

// What the table access objects do through their base.
struct DAOAccess {
    // How a statement ended.
    enum class Ran {
        Done,
        // The server refused it for the values it carried (a byte, a length,
        // a constraint), on a link that still holds.
        Refused,
        // Not for its values: no connection, the link lost, the server's
        // state (resources, shutdown, a rolled-back transaction, a timeout)
        // or a statement it cannot take at all.
        NotRun,
    };
    // Runs the statement; a failure is recorded.
    static Ran Run(WvDAO& dao, const Query& query);
    // 1 when the statement ran; 0 with the error recorded.
    static int Execute(WvDAO& dao, const Query& query) { return Run(dao, query) == Ran::Done ? 1 : 0; }

    // The rows of the query as a new list of new rows, null when there is
    // none. A database error ends the reading: it is recorded and the rows
    // read so far are the result.
    template <class Row>
    static CTypedPtrList<CPtrList, Row*>* Select(WvDAO& dao, const Query& query)
    {
        if (!dao.ConnectDB())
            return nullptr;
        CTypedPtrList<CPtrList, Row*>* list = nullptr;
        try {
            Statement statement(*dao.m_database, query.sql);
            for (const Param& p : query.params)
                statement.Bind(p);
            statement.Execute();
            while (statement.Fetch()) {
                if (list == nullptr)
                    list = new CTypedPtrList<CPtrList, Row*>(10);
                Row* row = new Row;
                FillRow(statement, *row);
                list->AddTail(row);
            }
        } catch (CDBException* e) {
            Report(dao, e);
        }
        return list;
    }

    // Steps of a paged select: on page 0 with recount -1 the rows are
    // counted first (count() into count and the record count), and none
    // ends it with null; then the page's first and last row numbers go to
    // build, whose query is run.
    template <class Row, class Count, class Build>
    static CTypedPtrList<CPtrList, Row*>* SelectPage(WvDAO& dao, Count count, Build build,
                                                     int& counted, int page, int recount)
    {
        if (page < 1 && recount == -1) {
            const int n = count();
            dao.m_nRecordCount = n;
            counted = n;
            if (n < 1)
                return nullptr;
        }
        dao.SetPageCount();
        int first = 0;
        int last = 0;
        dao.GetPageIndex(page, first, last);
        return Select<Row>(dao, build(first, last));
    }

    // The count in column 0 of the statement's first row; -1 on failure.
    static int Count(WvDAO& dao, const Query& query) { return dao.SelectCount(query); }

    // Hands each row of the query, read into a default Row, to take. 1 when
    // every row was read; 0, the error recorded, when the statement failed
    // (rows handed before the failure stay taken).
    template <class Row, class Take>
    static int Each(WvDAO& dao, const Query& query, Take take)
    {
        if (!dao.ConnectDB())
            return 0;
        try {
            Statement statement(*dao.m_database, query.sql);
            for (const Param& p : query.params)
                statement.Bind(p);
            statement.Execute();
            while (statement.Fetch()) {
                Row row;
                FillRow(statement, row);
                take(row);
            }
            return 1;
        } catch (CDBException* e) {
            Report(dao, e);
            return 0;
        }
    }

    static const Dialect& GetDialect(WvDAO& dao);
    // Records the error; an error without a text is shown as "Failed".
    static void Report(WvDAO& dao, CDBException* e);
};

}  // namespace wvdb

// Query processes: each reads the rows of one table that match its
// holder's parameters into the holder, page by page, on its own thread
// (see WvProcessDB). The holder stays the caller's and must live until the
// exit notification; rows are appended to what it already holds. Every
// value goes to the database as a bound parameter. The outcome is a
// failure when the holder or the connection is missing, the count fails,
// or any page fails (the rows read stay in the holder).
#pragma once

#include "WvDB/WvDataQuery.h"
#include "WvDB/WvProcessDB.h"

#include <string>

namespace wvdb {
class Conditions;
}

template <class Holder>
class WvProcQuery : public WvProcessDB {
public:
    void SetData(Holder* data) { m_pData = data; }

protected:
    WvProcQuery(WvWorkStatOwner* owner, const char* name) : WvProcessDB(owner) { m_strProcessName = name; }
    ~WvProcQuery() override { DestroyForDeletion(); }

    // Counts the rows of table under the conditions, then appends them to
    // the holder page by page with the page statement select (its markers:
    // the conditions', then the page's first and last row numbers).
    template <class Row>
    int ReadRows(const char* table, const wvdb::Conditions& conditions, const std::string& select);

    Holder* m_pData = nullptr;
};

// STTM rows of the holder's signal code: after its last row, or of the
// last hours when it holds none; oldest first.
class WvProcSttm : public WvProcQuery<WvDataSttm> {
public:
    explicit WvProcSttm(WvWorkStatOwner* owner) : WvProcQuery(owner, "Query Sttm Table") {}

protected:
    int ExecuteSQL() override;
};

// STQRTS rows whose imaging started within the holder's two times; newest
// first.
class WvProcStqrts : public WvProcQuery<WvDataStqrts> {
public:
    explicit WvProcStqrts(WvWorkStatOwner* owner) : WvProcQuery(owner, "Query Stqrts Table") {}

protected:
    int ExecuteSQL() override;
};

// SCMISSION rows whose task started within the range; newest first.
class WvProcScmission : public WvProcQuery<WvDataScmission> {
public:
    explicit WvProcScmission(WvWorkStatOwner* owner) : WvProcQuery(owner, "Query Stmission Table") {}

protected:
    int ExecuteSQL() override;
};

// MTDATAUSER rows scanned within the range; newest first.
class WvProcMtdatauser : public WvProcQuery<WvDataMtdatauser> {
public:
    explicit WvProcMtdatauser(WvWorkStatOwner* owner) : WvProcQuery(owner, "Query Mtdatauser Table") {}

protected:
    int ExecuteSQL() override;
};

// MTDATA rows scanned within the range, of the data type when it is above
// 0, with their folder, area and type names; newest first.
class WvProcMtdata : public WvProcQuery<WvDataMtdata> {
public:
    explicit WvProcMtdata(WvWorkStatOwner* owner) : WvProcQuery(owner, "Query Mtdata Table") {}

protected:
    int ExecuteSQL() override;
};

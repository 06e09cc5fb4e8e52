// Base of the table access objects: one connection to the product database,
// the paging arithmetic of paged selects, and the last database error.
// An object is used by one thread at a time.
#pragma once

#include "WvDB/WvDBConnectInfo.h"
#include "WvDB/WvDBVariant.h"

#include "platform/afx.h"

#include <memory>

namespace wvdb {
class Connection;
struct Query;
struct DAOAccess;
}  // namespace wvdb

class WvDAO : public CObject {
    DECLARE_DYNAMIC(WvDAO)
public:
    WvDAO();
    ~WvDAO() override;
    WvDAO(const WvDAO&) = delete;
    WvDAO& operator=(const WvDAO&) = delete;

    // An ODBC data source with user and password. An open connection keeps
    // its old values; the next ConnectDB that finds it closed uses these.
    // Without any SetConnectInfo the object connects to what the user's
    // settings name, by default the embedded SQLite file.
    void SetConnectInfo(CString dataSource, CString user, CString password);
    void SetConnectInfo(const WvDBConnectInfo& info);

    // 1 at once when the connection is open; otherwise opens it (the driver
    // never prompts). 0, with the error recorded, when it cannot be opened.
    // A connection found broken counts as closed and is opened anew.
    int ConnectDB();
    int DisConnectDB();

    void SetErrorInfo(CDBException* error);
    // "[return code]:text" of the last recorded error; a later success does
    // not clear it.
    CString GetError();

    // Sets the page size when size is above 0; returns the size in force.
    int SetPage(int size);
    int GetPageSize() const { return m_nPageSize; }
    int GetPageCount() const { return m_nPageCount; }
    int GetRecordCount() const { return m_nRecordCount; }
    int GetCurrentPageNo() const { return m_nCurrentPage; }

    // Does nothing.
    int InsertTable();

protected:
    friend struct wvdb::DAOAccess;

    // The count in column 0 of the statement's first row; -1 on failure.
    int SelectCount(const wvdb::Query& query);
    // Rows of table recording file name in folder (FILE_PATH, FILE_NM); -1
    // on failure.
    int SelectFileCount(const char* table, const CString& folder, const CString& name);
    // Rows first .. last (numbered from 1) of page (numbered from 0).
    void GetPageIndex(int page, int& first, int& last);
    // Pages of the record count, a remainder counting as one more page; left
    // as it was when the record count is below 1.
    void SetPageCount();

    std::unique_ptr<wvdb::Connection> m_database;
    WvDBConnectInfo m_connectInfo;
    bool m_bConnectInfoSet = false;
    short m_nRetCode = 0;
    CString m_strError;
    int m_nCurrentPage = -1;
    int m_nPageSize = 10;
    int m_nPageCount = 0;
    int m_nRecordCount = 0;
};

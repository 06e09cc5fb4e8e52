// Where the product database is and who connects to it: an ODBC data source,
// the embedded SQLite file, or a PostgreSQL server through its ODBC driver.
// The drivers are named by their library path, so nothing needs registering.
//
// The password is held in memory only: it is never logged or shown, and the
// settings keep it in the platform's protected form.
#pragma once

#include "platform/afx.h"

class WvDBConnectInfo {
public:
    enum class Kind { DataSource, SQLiteFile, PostgreSQL };

    // Nothing set: the embedded default (DefaultSQLiteFile()).
    WvDBConnectInfo();

    static WvDBConnectInfo DataSource(const CString& name, const CString& user,
                                      const CString& password);
    static WvDBConnectInfo SQLiteFile(const CString& path);
    static WvDBConnectInfo PostgreSQL(const CString& host, int port, const CString& database,
                                      const CString& user, const CString& password);

    // The embedded database of the user: "talv/talv.db" in $XDG_DATA_HOME,
    // else in ~/.local/share.
    static CString DefaultSQLiteFile();

    // Settings of the user under "Software\TALV\Database": Kind ("sqlite",
    // "postgresql" or "dsn"), File, Server, Port, Database, DataSource, User,
    // Password (protected form), Driver. Missing settings give the embedded
    // default. ReadSettings returns 0, with the reason in the last error,
    // when a protected password cannot be opened; WriteSettings returns 0
    // when the password cannot be protected (nothing is written then).
    static int ReadSettings(WvDBConnectInfo& info);
    static int WriteSettings(const WvDBConnectInfo& info);

    // The ODBC connection string. The password goes in braces with '}'
    // doubled, so no character of it can end the value or add a keyword;
    // values the drivers take only unquoted must not hold ';', '{' or '}'.
    // Returns 0, with the reason in error, when a value cannot be expressed.
    int BuildConnectString(CString& connectString, CString& error) const;

    // Where it connects, for logs and messages: never the password.
    CString Describe() const;

    Kind GetKind() const { return m_kind; }
    const CString& GetName() const { return m_name; }
    const CString& GetHost() const { return m_host; }
    int GetPort() const { return m_port; }
    const CString& GetUser() const { return m_user; }
    // For a settings dialog's masked field only.
    const CString& GetPassword() const { return m_password; }
    // Overrides the driver library the kind implies.
    void SetDriver(const CString& path) { m_driver = path; }
    CString GetDriver() const;

private:
    Kind m_kind;
    CString m_name;  // data-source name, SQLite file or PostgreSQL database
    CString m_host;
    int m_port = 5432;
    CString m_user;
    CString m_password;
    CString m_driver;
};

/*
 * Describes a database as a SQLite file, a PostgreSQL server or an ODBC data source, turns that
 * into a connection string and keeps it in the current user's registry settings. The kind decides
 * what m_name means: a file path, a database name or a data-source name. Passwords pass through
 * ProtectText on the way to the registry and through UnprotectText on the way back.
 * BuildConnectString, ReadSettings and WriteSettings return 1 on success and 0 on failure.
 */
#include "WvDB/WvDBConnectInfo.h"

#include "WvUtil/WvLastError.h"
#include "WvUtil/WvRegistry.h"

#include "platform/protect.h"
#include "platform/syserror.h"

#include <cstdlib>

namespace {

constexpr const char* kSettingsKey = "Software\\TALV\\Database";

// Characters that end or open a value of an ODBC connection string.
bool HasSeparator(const CString& value)
{
    return value.str().find_first_of(";{}") != std::string::npos;
}

// ReadSettings compares the stored kind with these same words, so the two must change together; a
// word it does not know is read as a SQLite setting.
CString KindName(WvDBConnectInfo::Kind kind)
{
    switch (kind) {
    case WvDBConnectInfo::Kind::DataSource:
        return "dsn";
    case WvDBConnectInfo::Kind::PostgreSQL:
        return "postgresql";
    case WvDBConnectInfo::Kind::SQLiteFile:
        break;
    }
    return "sqlite";
}

}  // namespace

// A default object is already a complete SQLite target, and ReadSettings falls back on it when
// nothing is stored.
WvDBConnectInfo::WvDBConnectInfo() : m_kind(Kind::SQLiteFile), m_name(DefaultSQLiteFile()) {}

WvDBConnectInfo WvDBConnectInfo::DataSource(const CString& name, const CString& user,
                                            const CString& password)
{
    WvDBConnectInfo info;
    info.m_kind = Kind::DataSource;
    info.m_name = name;
    info.m_user = user;
    info.m_password = password;
    return info;
}

WvDBConnectInfo WvDBConnectInfo::SQLiteFile(const CString& path)
{
    // The default constructor has set the kind to SQLiteFile, so only the path is replaced.
    WvDBConnectInfo info;
    info.m_name = path;
    return info;
}

WvDBConnectInfo WvDBConnectInfo::PostgreSQL(const CString& host, int port,
                                            const CString& database, const CString& user,
                                            const CString& password)
{
    WvDBConnectInfo info;
    info.m_kind = Kind::PostgreSQL;
    info.m_host = host;
    info.m_port = port;
    info.m_name = database;
    info.m_user = user;
    info.m_password = password;
    return info;
}

CString WvDBConnectInfo::DefaultSQLiteFile()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string folder;
    // Only an absolute XDG_DATA_HOME is used; a relative one is treated as unset. With /data the
    // result is /data/talv/talv.db; without it and with HOME=/home/u it is
    // /home/u/.local/share/talv/talv.db.
    if (data != nullptr && data[0] == '/') {
        folder = data;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home != nullptr ? home : "") + "/.local/share";
    }
    return CString(folder + "/talv/talv.db");
}

CString WvDBConnectInfo::GetDriver() const
{
    // A driver from the settings takes precedence over the built-in choice. A data source without
    // one yields an empty string, since its own ODBC entry names the driver.
    if (!m_driver.IsEmpty())
        return m_driver;
    switch (m_kind) {
    case Kind::SQLiteFile:
        return TALV_SQLITE_ODBC_DRIVER;
    case Kind::PostgreSQL:
        return TALV_POSTGRESQL_ODBC_DRIVER;
    case Kind::DataSource:
        break;
    }
    return CString();
}

int WvDBConnectInfo::BuildConnectString(CString& connectString, CString& error) const
{
    // The driver manager reads the driver path in braces; the drivers read
    // only the password that way (psqlODBC), or nothing (the SQLite driver),
    // so the other values must not hold a separator at all.
    struct Field {
        const char* what;
        const CString* value;
    };
    const char* nameWhat = m_kind == Kind::SQLiteFile   ? "database file name"
                           : m_kind == Kind::PostgreSQL ? "database name"
                                                        : "data-source name";
    // All three values are checked whatever the kind; those a kind does not use are left empty by
    // its factory function and pass.
    const Field plain[] = {{nameWhat, &m_name}, {"user name", &m_user},
                           {"server name", &m_host}};
    for (const Field& field : plain) {
        if (HasSeparator(*field.value)) {
            error.Format("The %s may not contain ';', '{' or '}'.", field.what);
            return 0;
        }
    }
    // Inside braces a closing brace is written twice: the password a}b goes out as PWD={a}}b}.
    // Left single, it would end the value early and the rest would be read as further keywords.
    CString password = m_password;
    password.Replace("}", "}}");
    const CString driver = GetDriver();
    // The driver path is also written in braces but is refused rather than escaped.
    if (driver.Find('}') >= 0) {
        error = "The driver path may not contain '}'.";
        return 0;
    }
    // The data-source string has no DRIVER part, so a driver set for that kind is not used here.
    switch (m_kind) {
    case Kind::DataSource:
        connectString.Format("DSN=%s;UID=%s;PWD={%s};", m_name.GetString(), m_user.GetString(),
                             password.GetString());
        break;
    case Kind::SQLiteFile:
        connectString.Format("DRIVER={%s};Database=%s;", driver.GetString(), m_name.GetString());
        break;
    case Kind::PostgreSQL:
        connectString.Format("DRIVER={%s};Servername=%s;Port=%d;Database=%s;UID=%s;PWD={%s};",
                             driver.GetString(), m_host.GetString(), m_port, m_name.GetString(),
                             m_user.GetString(), password.GetString());
        break;
    }
    return 1;
}

// Names the target for messages; the password is left out of the text for every kind.
CString WvDBConnectInfo::Describe() const
{
    CString text;
    switch (m_kind) {
    case Kind::DataSource:
        text.Format("data source %s as %s", m_name.GetString(), m_user.GetString());
        break;
    case Kind::SQLiteFile:
        text.Format("SQLite file %s", m_name.GetString());
        break;
    case Kind::PostgreSQL:
        text.Format("PostgreSQL %s:%d/%s as %s", m_host.GetString(), m_port, m_name.GetString(),
                    m_user.GetString());
        break;
    }
    return text;
}

int WvDBConnectInfo::ReadSettings(WvDBConnectInfo& info)
{
    // Resetting first means that a missing settings key succeeds with the default SQLite file, and
    // that a password failure leaves the default in info rather than a half-read target.
    info = WvDBConnectInfo();
    WvRegistry key(HKEY_CURRENT_USER);
    if (!key.Open(HKEY_CURRENT_USER, kSettingsKey, KEY_READ))
        return 1;
    CString kind, file, server, database, dataSource, user, stored, driver;
    // The standard PostgreSQL port is the starting value.
    int port = 5432;
    key.Read("Kind", kind);
    key.Read("File", file);
    key.Read("Server", server);
    key.Read("Port", port);
    key.Read("Database", database);
    key.Read("DataSource", dataSource);
    key.Read("User", user);
    key.Read("Password", stored);
    key.Read("Driver", driver);

    CString password;
    // WriteSettings stores an empty password as an empty value without protecting it, so there is
    // nothing to open in that case.
    if (!stored.IsEmpty()) {
        std::string plain;
        if (!platform::UnprotectText(stored.str(), &plain)) {
            WvUtil_SetLastError("The database password in the settings cannot be opened: %s",
                                platform::SystemErrorText(platform::LastErrorCode()).c_str());
            return 0;
        }
        password = CString(std::move(plain));
    }
    // Any other kind, or none, counts as SQLite; if the file name is empty too, info keeps the
    // default file set above.
    if (kind.CompareNoCase("postgresql") == 0)
        info = PostgreSQL(server, port, database, user, password);
    else if (kind.CompareNoCase("dsn") == 0)
        info = DataSource(dataSource, user, password);
    else if (!file.IsEmpty())
        info = SQLiteFile(file);
    // This must follow the factory calls, because each returns a new object whose driver is empty.
    info.m_driver = driver;
    return 1;
}

int WvDBConnectInfo::WriteSettings(const WvDBConnectInfo& info)
{
    // The password is protected before the key is opened, so a failure here returns with the
    // stored settings untouched.
    CString stored;
    if (!info.m_password.IsEmpty()) {
        std::string text = platform::ProtectText(info.m_password.str());
        // An empty result can only mean failure, since an empty password does not reach this call.
        if (text.empty()) {
            WvUtil_SetLastError("The database password cannot be protected: %s",
                                platform::SystemErrorText(platform::LastErrorCode()).c_str());
            return 0;
        }
        stored = CString(std::move(text));
    }
    WvRegistry key(HKEY_CURRENT_USER);
    if (!key.CreateKey(HKEY_CURRENT_USER, kSettingsKey)) {
        WvUtil_SetLastError("The database settings cannot be written.");
        return 0;
    }
    // The name goes into one of File, Database and DataSource according to the kind, and the other
    // two are written empty. Switching from SQLite to PostgreSQL therefore clears the old file
    // name instead of leaving it behind.
    const bool sqlite = info.m_kind == Kind::SQLiteFile;
    const bool ok = key.Write("Kind", KindName(info.m_kind)) &&
                    key.Write("File", sqlite ? info.m_name.GetString() : "") &&
                    key.Write("Server", info.m_host) && key.Write("Port", info.m_port) &&
                    key.Write("Database",
                              info.m_kind == Kind::PostgreSQL ? info.m_name.GetString() : "") &&
                    key.Write("DataSource",
                              info.m_kind == Kind::DataSource ? info.m_name.GetString() : "") &&
                    key.Write("User", info.m_user) && key.Write("Password", stored) &&
                    key.Write("Driver", info.m_driver);
    if (!ok) {
        WvUtil_SetLastError("The database settings cannot be written.");
        return 0;
    }
    return 1;
}

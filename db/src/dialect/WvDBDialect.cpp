/*
 * Picks the kind of database from the server's name and writes the SQL fragments that differ
 * between kinds.
 */
#include "WvDBDialect.h"

#include <algorithm>
#include <cctype>

namespace wvdb {

Dialect Dialect::FromDbmsName(std::string_view name)
{
    std::string lower(name);
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find("sqlite") != std::string::npos)
        return Dialect(Kind::SQLite);
    if (lower.find("postgres") != std::string::npos)
        return Dialect(Kind::PostgreSQL);
    return Dialect(Kind::Other);
}

// The name is pasted into the SQL unquoted, so it must be a fixed identifier: K_SEQ gives
// nextval('K_SEQ') or K_SEQ.NEXTVAL.
std::string Dialect::NextKey(std::string_view sequence) const
{
    switch (m_kind) {
    case Kind::SQLite:
        return "NULL";
    case Kind::PostgreSQL:
        return "nextval('" + std::string(sequence) + "')";
    case Kind::Other:
        break;
    }
    return std::string(sequence) + ".NEXTVAL";
}

// Each form holds exactly one ? mark, so callers bind one value whatever the kind. With 6, SQLite
// gets the modifier '-6 hours'.
std::string Dialect::HoursBeforeNow() const
{
    switch (m_kind) {
    case Kind::SQLite:
        // Times are kept as 'YYYY-MM-DD HH:MM:SS' text, as datetime() writes.
        return "datetime('now', 'localtime', '-' || CAST(? AS INTEGER) || ' hours')";
    case Kind::PostgreSQL:
        return "LOCALTIMESTAMP(0) - CAST(? AS INTEGER) * INTERVAL '1 hour'";
    case Kind::Other:
        break;
    }
    // Date arithmetic counts in days here: 6 / 24 is a quarter of a day.
    return "SYSDATE - ? / 24";
}

std::string_view Dialect::CreateScript() const
{
    return m_kind == Kind::SQLite ? std::string_view(kSQLiteSchema) : std::string_view();
}

std::string_view Dialect::SchemaExistsQuery() const
{
    return "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'MTDATA'";
}

}  // namespace wvdb

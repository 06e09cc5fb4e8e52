// Where the SQL of the two databases differs. Everything else in the library
// is written once, in SQL both accept (ROW_NUMBER() OVER, joins, bound
// parameters of every kind, times as TIMESTAMP parameters so they keep their
// time of day).
#pragma once

#include <string>
#include <string_view>

namespace wvdb {

class Dialect {
public:
    enum class Kind {
        SQLite,
        PostgreSQL,
        // Any other server reached through a data source; it is taken to
        // have Oracle-style sequences (sequence.NEXTVAL, to_date, sysdate).
        Other,
    };

    explicit Dialect(Kind kind = Kind::Other) : m_kind(kind) {}
    // From the server's product name as the driver reports it.
    static Dialect FromDbmsName(std::string_view name);

    Kind GetKind() const { return m_kind; }

    // The value expression that takes the next key of the sequence named
    // like the key column. SQLite has no sequences: its key columns are
    // AUTOINCREMENT keys, which take the next number when given NULL.
    std::string NextKey(std::string_view sequence) const;

    // The database's own current local time less a number of hours given
    // as one integer parameter, second precision, comparable with the
    // time columns.
    std::string HoursBeforeNow() const;

    // True when times go to the database as 'YYYY-MM-DD HH:MM:SS' text:
    // SQLite keeps them as text, and its driver would add a fraction to a
    // bound timestamp, which then no longer compares with the plain form.
    bool TimesAsText() const { return m_kind == Kind::SQLite; }

    // The schema script that creates the tables on first use; empty for a
    // database that is set up by its administrator.
    std::string_view CreateScript() const;
    // A statement that counts 1 when the schema exists (on databases with a
    // create script).
    std::string_view SchemaExistsQuery() const;

private:
    Kind m_kind;
};

// The SQLite schema script of sql/, built into the library.
extern const char* const kSQLiteSchema;

}  // namespace wvdb

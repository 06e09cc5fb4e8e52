// What the database tests add to the shared test library: a PostgreSQL
// server of the test program's own on a free loopback port.
#pragma once

#include "WvDB/WvDBConnectInfo.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace dbtest {

// A PostgreSQL cluster in a temporary folder, run by an unprivileged user
// when the tests run as root, listening on 127.0.0.1 only. Its superuser
// "talv" has a password with every character that could break a connection
// string; database "talv" holds the schema of sql/postgresql.
class PostgresServer {
public:
    static constexpr const char* kPassword = "p;w}d\"x'{DRIVER=/x;";

    // The one server of the test program, started on first use; null with
    // the reason in *why when it cannot be.
    static PostgresServer* Get(std::string* why);
    ~PostgresServer();

    bool Start(std::string* why);
    bool Stop();

    int Port() const { return m_port; }
    WvDBConnectInfo Info() const;
    // psql -At -c sql on database talv: the output without the last newline.
    std::string Query(const std::string& sql) const;

private:
    std::vector<std::string> AsOwner(std::vector<std::string> argv) const;
    bool Init(std::string* why);

    std::string m_bin;
    std::string m_dir;
    int m_port = 0;
    pid_t m_pid = -1;
    bool m_created = false;
};

}  // namespace dbtest

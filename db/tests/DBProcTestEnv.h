// Both real databases for the worker-process tests: the embedded SQLite
// file and the test program's PostgreSQL server, with each one's own
// command-line client to check what the workers stored.
#pragma once

#include "DBTestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace dbtest {

enum class Db { SQLite, PostgreSQL };

class DbProcTest : public ::testing::TestWithParam<Db> {
protected:
    void SetUp() override;
    // The statement run by sqlite3 or psql; the output without the last newline.
    std::string Cli(const std::string& sql) const;
    int CliCount(const std::string& sql) const;
    // Empties the table.
    void Clear(const char* table) const;

    PostgresServer* m_server = nullptr;
    WvDBConnectInfo m_info;
};

// Polls until done() or the time is up.
bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30));

std::string DbName(const ::testing::TestParamInfo<Db>& info);

}  // namespace dbtest

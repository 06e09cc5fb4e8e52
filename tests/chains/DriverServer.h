// A writers' driver started once per test program and asked for each run
// (TalvTest/WriterDriver.h, --serve): the table's hundreds of runs pay for
// one start of each driver, not one each.
#pragma once

#include <sys/socket.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace outputpath {

class DriverServer {
public:
    // This process's server of driver: a child process that became another
    // user starts one of its own.
    static DriverServer& Of(const std::string& driver)
    {
        static std::map<std::pair<std::string, pid_t>, std::unique_ptr<DriverServer>> servers;
        std::unique_ptr<DriverServer>& server = servers[{driver, ::getpid()}];
        if (!server || !server->Running())
            server = std::make_unique<DriverServer>(driver);
        return *server;
    }

    explicit DriverServer(const std::string& driver)
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        std::string program = driver, serve = "--serve";
        char* argv[] = {program.data(), serve.data(), nullptr};
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        m_socket = ends[0];
    }

    ~DriverServer()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }

    DriverServer(const DriverServer&) = delete;
    DriverServer& operator=(const DriverServer&) = delete;

    // Runs a writer: the request's fields (see --serve) without the empty
    // one that ends it. The run's exit status, -1 when the driver is gone.
    int Run(const std::vector<std::string>& fields)
    {
        Start(fields);
        return Finish();
    }

    // Starts a run; its process id, -1 when the driver is gone. Finish()
    // waits for its end, which Socket() tells of by being readable.
    pid_t Start(const std::vector<std::string>& fields)
    {
        std::string request;
        for (const std::string& field : fields)
            request.append(field).push_back('\0');
        request.push_back('\0');
        for (size_t at = 0; at < request.size();) {
            const ssize_t n = ::send(m_socket, request.data() + at, request.size() - at, MSG_NOSIGNAL);
            if (n <= 0)
                return Gone();
            at += static_cast<size_t>(n);
        }
        return ReadLine();
    }

    int Finish() { return ReadLine(); }

    int Socket() const { return m_socket; }

private:
    bool Running() const { return m_pid > 0 && m_socket >= 0; }

    int ReadLine()
    {
        std::string line;
        char c = 0;
        while (::read(m_socket, &c, 1) == 1 && c != '\n')
            line.push_back(c);
        if (c != '\n' || line.empty())
            return Gone();
        return std::stoi(line);
    }

    int Gone()
    {
        ::close(m_socket);
        m_socket = -1;
        return -1;
    }

    pid_t m_pid = -1;
    int m_socket = -1;
};

}  // namespace outputpath

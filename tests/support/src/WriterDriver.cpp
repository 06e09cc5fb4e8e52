#include "TalvTest/WriterDriver.h"

#include "TalvTest/GuiTest.h"
#include "platform/messagebox.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

namespace talvtest {

bool Agreeing()
{
    const char* agree = std::getenv("TALV_TEST_AGREE");
    return agree && std::strcmp(agree, "1") == 0;
}

void DriverFault(const std::string& what) { std::cout << "driver: " << what << std::endl; }

namespace {

int RunWriter(const WriterRun& run, const WriterPaths& paths)
{
    guitest::App();
    const bool agree = Agreeing();
    platform::SetMessageBoxHook([agree](const std::string& text, const std::string&, UINT type) {
        std::cout << text << "\n--" << std::endl;
        return TableAnswer(type, agree);
    });
    run(paths);
    return 0;
}

// One NUL-ended field of a request on standard input; false at its end.
bool ReadField(std::string* field)
{
    field->clear();
    for (int c; (c = std::getchar()) != EOF;) {
        if (c == '\0')
            return true;
        field->push_back(static_cast<char>(c));
    }
    return false;
}

bool Redirect(int fd, const std::string& path, int flags)
{
    const int opened = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    return opened >= 0 && ::dup2(opened, fd) == fd && ::close(opened) == 0;
}

bool Reply(const std::string& line)
{
    const std::string text = line + "\n";
    return ::write(STDOUT_FILENO, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// The writers' runs asked for on standard input, each in a child forked
// from this program as it stands loaded, before any window or thread: a
// run as a new start of the driver would run it, less the loading.
int Serve(const WriterRuns& runs)
{
    // It dies with the test that started it, and each run with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (;;) {
        std::vector<std::string> fields;
        for (std::string field; ReadField(&field) && !field.empty();)
            fields.push_back(field);
        if (fields.size() < 6)
            return 0;
        const pid_t child = ::fork();
        if (child == 0) {
            // A group of its own, as under timeout: a test may end it and
            // all it started.
            ::setpgid(0, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (!Redirect(STDIN_FILENO, "/dev/null", O_RDONLY) ||
                !Redirect(STDOUT_FILENO, fields[4], O_WRONLY | O_CREAT | O_TRUNC) ||
                !Redirect(STDERR_FILENO, fields[5], O_WRONLY | O_CREAT | O_TRUNC))
                ::_exit(126);
            ::clearenv();
            for (size_t i = 6; i < fields.size(); ++i)
                ::putenv(::strdup(fields[i].c_str()));
            // As the table's "timeout 120" around a run of its own.
            ::alarm(120);
            const auto run = runs.find(fields[0]);
            if (run == runs.end()) {
                std::cerr << "no writer " << fields[0] << '\n';
                std::exit(2);
            }
            std::exit(RunWriter(run->second, {fields[1], fields[2], fields[3]}));
        }
        if (child > 0)
            ::setpgid(child, child);
        if (!Reply(std::to_string(child)))
            return 1;
        int raw = 0;
        const int status = child < 0 || ::waitpid(child, &raw, 0) != child ? 127
                           : WIFEXITED(raw)                              ? WEXITSTATUS(raw)
                                                                         : 128 + WTERMSIG(raw);
        if (!Reply(std::to_string(status)))
            return 1;
    }
}

}  // namespace

int WriterDriverMain(int argc, char** argv, const WriterRuns& runs)
{
    if (argc == 2 && std::strcmp(argv[1], "--serve") == 0)
        return Serve(runs);
    const auto run = argc == 5 ? runs.find(argv[1]) : runs.end();
    if (run == runs.end()) {
        std::cerr << "usage: " << argv[0] << " <writer> <input> <second> <output>, or --serve; writers:";
        for (const auto& [name, ignored] : runs)
            std::cerr << ' ' << name;
        std::cerr << '\n';
        return 2;
    }
    return RunWriter(run->second, {argv[2], argv[3], argv[4]});
}

}  // namespace talvtest

// What every test program of the system shares: scratch folders, whole-file
// text, scoped environment variables, child programs and Python oracles, and
// a private registry store per test. Every test program also gets its own
// registry store, protection key, daily-log folder and TZ=UTC before the
// first test (Environment.cpp), so no test touches the user's settings.
#pragma once

#include "TalvTest/BuildPaths.h"
#include "platform/ctime.h"
#include "platform/geometry.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <sys/types.h>

struct passwd;

namespace talvtest {

// The private folder of this test program (made on first use, removed at
// exit): its registry store, protection key and daily-log folder "log".
const std::string& ProgramFolder();
// Points the registry store, protection key and daily log into
// ProgramFolder() and sets TZ=UTC. Every test program's environment does
// this before the first test; a program with an environment of its own
// calls it first.
void UsePrivateFolders();

// A new empty folder, removed with everything in it when the object goes.
class TempFolder {
public:
    explicit TempFolder(const char* prefix = "talv-test-");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    std::string operator/(const std::string& name) const { return File(name); }

private:
    std::string m_path;
};

// A fixture with a scratch folder per test: Path(name) is a file in it.
class TempFolderTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return m_folder.File(name); }
    std::filesystem::path Dir() const { return m_folder.Path(); }

    TempFolder m_folder;
};

// Sets (or with nullopt unsets) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Sets TZ (and the C library's idea of the local zone) for one scope.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone);
    ~ScopedZone();
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    std::optional<ScopedEnv> m_tz;
};

// Sets the process umask for one scope and puts the old one back.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_old(umask(mask)) {}
    ~ScopedUmask() { umask(m_old); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_old;
};

// A registry store and protection key of the test's own, in a folder that
// the test owns; the program's private store comes back afterwards.
class IsolatedStore : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Switches to another installation's key (created on first use).
    void UseKey(const std::string& name);

    std::string File(const std::string& name) const { return m_folder.File(name); }
    const TempFolder& Folder() const { return m_folder; }

private:
    TempFolder m_folder{"talv-store-"};
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

std::string ReadText(const std::string& path);
// The first `bytes` bytes of the file (fewer when it is shorter): a check of
// a file's head need not read a dump of millions of values.
std::string ReadHead(const std::string& path, std::size_t bytes);
void WriteText(const std::string& path, const std::string& text);
bool Exists(const std::string& path);
// Permission bits of a file; 0 when it cannot be read.
unsigned FileMode(const std::string& path);
// Every byte of the regular files below folder, for "appears in" and
// "never appears in" checks.
std::string FolderText(const std::string& folder);
// Everything the daily log of this test program holds so far.
std::string LogText();
// One key of an INI file as the profile reader sees it; "<missing>" when
// it is absent.
std::string IniValue(const std::string& file, const char* section, const char* key);

// Runs argv (no shell; argv[0] looked up on PATH) and returns its standard
// output; *exitCode gets the exit code, -1 when it did not exit normally.
std::string RunProgram(const std::vector<std::string>& argv, int* exitCode = nullptr);
// Starts argv as a child process (argv[0] looked up on PATH); its pid, -1
// when it could not fork. The child exits 127 when argv[0] cannot run.
pid_t StartProgram(std::vector<std::string> argv);
// Starts a server for the test program: argv[0] by path, with envp (null:
// this process's), as the user uid/gid when asUser, its output to logFile
// (null: inherited). It gets deathSignal when this test program dies, killed
// at its time limit included, so no server outlives its test. The child's
// pid, or -1.
pid_t StartTiedChild(const std::vector<std::string>& argv, char** envp, int deathSignal,
                     const passwd* asUser = nullptr, const char* logFile = nullptr);
// Output of a command line run through the shell, without its last line end.
std::string Shell(const std::string& command);

// A loopback TCP port nobody listens on now; 0 when none could be had.
int FreePort();

// Runs python3 with the script file and arguments; its exit code.
int RunPython(const std::string& script, const std::vector<std::string>& args);
// Writes the script text into the folder and runs it with an output file as
// its first argument, then the arguments; *out gets that file's text.
int RunPythonText(const TempFolder& folder, const std::string& script, const std::vector<std::string>& args,
                  std::string* out);

// Runs body in a forked child process, whose exit code is 0 when body
// returned true. WaitChild gives that exit code, -1 on abnormal end.
template <typename Body>
pid_t ForkChild(Body&& body);
int WaitChild(pid_t pid);
// The raw wait status of a child expected to end within 20 s; -1 (and the
// child killed) when it did not.
int WaitChildEnd(pid_t pid);

// Checks the four edges of a rectangle.
void ExpectRect(const RECT& r, int left, int top, int right, int bottom);

// A CTime from calendar fields read as UTC, whatever the local zone.
CTime Utc(int year, int month, int day, int hour, int minute, int second);

// Sets (or, with a null text, deletes) a string value under "Software\TALV"
// of the machine hive in the current registry store.
void SetTALVValue(const char* name, const char* text);

}  // namespace talvtest

#include <unistd.h>

template <typename Body>
pid_t talvtest::ForkChild(Body&& body)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body() ? 0 : 1);
    return pid;
}

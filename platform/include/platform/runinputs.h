// The inputs of a run, each taken once. A run that reads a file in many
// steps (and in the children it forks) would otherwise open its name again
// at each: a file put at the name meanwhile (a downloader fetching it again)
// would mix two observations in one product. While a RunInputs holds a
// name, every InputFile of that name in this process, and in every child
// forked while it is held, reaches the file held, whatever the path names
// meanwhile; a held file changed in place is refused as "the input changed
// during the run".
#pragma once

#include <string>
#include <vector>

namespace platform {

class RunInputs {
public:
    RunInputs() = default;
    // Holds each path that opens as a regular file; a path already held
    // (by this run or an enclosing one) stays the file held first. A path
    // that cannot be opened is left to the reader's own open to refuse.
    explicit RunInputs(const std::vector<std::string>& paths);
    ~RunInputs();
    RunInputs(RunInputs&& other) noexcept;
    RunInputs& operator=(RunInputs&& other) noexcept;
    RunInputs(const RunInputs&) = delete;
    RunInputs& operator=(const RunInputs&) = delete;

    // Holds one more path for as long as this object lives. False when the
    // process holds so many inputs that this one cannot be held: Refusal()
    // says so, and the run must not go on reading it unheld.
    bool Hold(const std::string& path);
    // Lets go of every path this object holds.
    void Release();
    // Empty, or why a path given could not be held.
    const std::string& Refusal() const { return m_refusal; }

private:
    std::vector<int> m_slots;
    std::string m_refusal;
};

// The text a reader gives when the file at a held name is no longer the one
// the run took.
inline constexpr const char* kInputChanged = "the input changed during the run";

}  // namespace platform

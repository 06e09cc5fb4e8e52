// The "Import L3 AUX" job: its own copy of the listed files, converted one
// after the other into grid files of the work folder, each row's output
// file and status ("Start", "Fail", "Finish") told to a listener, and its
// own stop flag, which the converters poll too. A grid file never replaces
// a file already there, nor one of the sources or a file the program holds
// open.
#pragma once

#include "WvProc/WvProcessGUI.h"

#include "platform/afx.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

struct WvImportL3AuxRequest {
    enum Type { kSST = 0, kPAR = 1 };
    std::vector<CString> files{};  // in list order
    int type = kSST;
    CString workPath{};
    int columns = 0;  // the source's size; 0: the importer's own
    int rows = 0;
    std::vector<std::string> open{};  // the files open in the program
};

class WvImportL3AuxJob : public WvProcessGUI {
public:
    // A row's output file name and status after a change, and why it
    // failed (worker thread).
    using Listener =
        std::function<void(int row, const CString& outFile, const CString& status, const CString& reason)>;

    WvImportL3AuxJob(WvWorkStatOwner* owner, WvImportL3AuxRequest request, Listener listener);

    // Any thread: the job ends after the file it converts.
    void Stop() { std::atomic_ref<int>(m_nStop).store(1); }

protected:
    int Calculate() override;

private:
    bool Stopped() const { return std::atomic_ref<int>(const_cast<int&>(m_nStop)).load() != 0; }
    // The file written, or an empty text with the reason in *reason.
    CString ConvertOne(const CString& path, CString* reason);
    // Why the grid file of source must not be written at target; empty
    // when it may.
    std::string Refusal(const std::string& target, const CString& source) const;
    void Tell(int row, const CString& status, const CString& reason = CString());

    const WvImportL3AuxRequest m_request;
    Listener m_listener;
    std::vector<CString> m_outFiles;
    // Read and written only through atomic_ref: the converters poll it as
    // a plain int while another thread sets it.
    alignas(std::atomic_ref<int>::required_alignment) int m_nStop = 0;
};

// An HDF4 scientific-data file open for reading and the one data set selected
// in it, both ended on every way out. The library opens the file held
// through platform::InputFile by its descriptor's name, never the path.
#pragma once


#include <platform/inputfile.h>

#include <mfhdf.h>

#include <string>

class SdFile {
public:
    // An empty path opens nothing, which starts the library.
    explicit SdFile(const std::string& path)
        : m_held(path), m_sd(SDstart(m_held.HeldName().c_str(), DFACC_READ))
    {
    }
    ~SdFile() { Close(); }
    SdFile(const SdFile&) = delete;
    SdFile& operator=(const SdFile&) = delete;

    bool IsOpen() const { return m_sd != FAIL; }
    // ": <why>" when the path could not be opened at all, else "".
    std::string Refusal() const { return m_held.Open() ? std::string() : ": " + m_held.Reason(); }
    int32 Id() const { return m_sd; }
    int32 Sds() const { return m_sds; }
    // False also for a data set whose values are kept in another file,
    // which HDF4 would open by the name written in this one, and for one
    // of which that cannot be told.
    bool Select(const char* name)
    {
        const int32 index = SDnametoindex(m_sd, name);
        m_sds = index == FAIL ? FAIL : SDselect(m_sd, index);
        // The length of the other file's name, 0 for none, FAIL when unread.
        const int32 external = m_sds != FAIL ? SDgetexternalinfo(m_sds, 0, nullptr, nullptr, nullptr) : 0;
        m_refused = external > 0 ? Refused::kOtherFile : external < 0 ? Refused::kUnread : Refused::kNone;
        if (m_refused != Refused::kNone) {
            SDendaccess(m_sds);
            m_sds = FAIL;
        }
        return m_sds != FAIL;
    }
    // Why Select failed, for the data set name of the file at path.
    std::string SelectFailure(const std::string& name, const std::string& path) const
    {
        const std::string set = "The data set " + name + " of " + path;
        switch (m_refused) {
        case Refused::kOtherFile: return set + " reads its data from another file";
        case Refused::kUnread: return set + " cannot be read";
        case Refused::kNone: break;
        }
        return "No data set " + name + " in " + path;
    }
    // Ends both accesses; false when either fails, as a read that ends
    // badly may not have delivered its values.
    bool Close()
    {
        bool ok = true;
        if (m_sds != FAIL) ok = SDendaccess(m_sds) != FAIL;
        if (m_sd != FAIL) ok = SDend(m_sd) != FAIL && ok;
        m_sds = m_sd = FAIL;
        return ok;
    }

private:
    platform::InputFile m_held;
    int32 m_sd;
    int32 m_sds = FAIL;
    enum class Refused { kNone, kOtherFile, kUnread };
    Refused m_refused = Refused::kNone;
};

// The operation log: one text file per processing server and day under
// <log folder>/YYYY/MM, named VEXA_S<server, two digits at least>_YYYYMMDD.log
// from the time given when the file object is made, and the monitor's
// daily file VEXA_MON_YYYYMMDD.log in the same layout.
//
// One record a line, six fields separated by TAB:
//   time stamp "%Y-%m-%d %H:%M:%S", machine, group, module, code, text
// Written text has TAB, CR and LF escaped as \t, \r and \n, so a record
// always stays one line of six fields; a reader keeps the text as stored.
// Every append writes whole lines with one write to the end of the file,
// so several programs can append while another reads.
#pragma once

#include "platform/carray.h"
#include "platform/cstring.h"
#include "platform/ctime.h"

#include <cstdio>

class WvLogData {
public:
    WvLogData() = default;
    WvLogData(CString stamp, int machine, int group, int module, int code, CString text);
    WvLogData(CTime time, int machine, int group, int module, int code, CString text);
    WvLogData(const WvLogData&) = default;
    WvLogData& operator=(const WvLogData&) = default;
    virtual ~WvLogData() = default;

    int SetLog(const WvLogData& other);
    int SetLog(CTime time, int machine, int group, int module, int code, CString text);

    CString GetTimeStamp() const { return m_strTimeStamp; }
    void SetTimeStamp(CString stamp) { m_strTimeStamp = stamp; }
    void SetTimeStamp(CTime time);
    int GetMachine() const { return m_iMachine; }
    void SetMachine(int machine) { m_iMachine = machine; }
    int GetGroup() const { return m_iGroup; }
    void SetGroup(int group) { m_iGroup = group; }
    int GetModule() const { return m_iModule; }
    void SetModule(int module) { m_iModule = module; }
    int GetCode() const { return m_iCode; }
    void SetCode(int code) { m_iCode = code; }
    CString GetText() const { return m_strText; }
    void SetText(CString text) { m_strText = text; }

    // The time stamp as a local time; CTime(-1) when it holds fewer than
    // six numbers.
    CTime GetTime() const;

    // The record as its line without the line end: all six fields, or with
    // withStamp 0 the five after the stamp with the leading TAB.
    CString GetLog(int withStamp) const;
    // Writes the record's line; 0 when the stream fails.
    int WriteLog(FILE* file) const;
    // Reads the next line that ends in a line feed; 1 when it holds the six
    // fields. A last line still being written is left in the stream (for a
    // seekable stream) and 0 returned.
    int ReadLog(FILE* file);
    // Parses one line (without its line end); 1 when it holds six fields.
    int ParseLog(const CString& line);

    // A monitor entry in the text: "<id>><YYYYmmddHHMMSS>><text>".
    void SetMon(unsigned int id, CTime time, CString text);
    // 1 when the text holds a whole monitor entry; the id is set as soon as
    // it is found.
    int GetMon(unsigned int& id, CTime& time, CString& text) const;

private:
    CString m_strTimeStamp;
    int m_iMachine = 0;
    int m_iGroup = 0;
    int m_iModule = 0;
    int m_iCode = 0;
    CString m_strText;
};

class WvLogFile {
public:
    using LogList = CTypedPtrList<CPtrList, WvLogData*>;

    // The path of a log file object made without a folder or path: in the
    // current folder.
    static constexpr const char* kDefaultPath = "vexatemp.log";

    WvLogFile();
    explicit WvLogFile(CString path);
    // SetFilename(folder, server, time, createFolders); the path stays
    // empty when that fails.
    WvLogFile(CString folder, int server, CTime time, int createFolders);
    WvLogFile(const WvLogFile&) = delete;
    WvLogFile& operator=(const WvLogFile&) = delete;
    virtual ~WvLogFile();

    // <folder>/YYYY/MM/VEXA_Sxx_YYYYMMDD.log; with createFolders the
    // missing folders are created, one level each. 0, the path unchanged,
    // when a folder cannot be created.
    virtual int SetFilename(CString folder, int server, CTime time, int createFolders);
    int SetFilename(CString path);
    CString GetFilename() const { return m_strFilename; }

    // 1 when the pattern prefix followed by '*' matches an entry; a prefix
    // ending in a separator asks whether that folder exists.
    static int FindPath(CString prefix);
    // With createFolders, makes sure of folder, folder/YYYY and
    // folder/YYYY/MM (0 when one cannot be created); then, in every case,
    // extends folder by /YYYY/MM.
    static int CheckPath(CString& folder, CTime time, int createFolders);

    // The file object keeps the list and its records.
    LogList* GetLogList() { return &m_list; }
    // Takes the record over (it must come from new); 0 for a null record.
    int AddLog(WvLogData* record);
    int AddLog(CString stamp, int machine, int group, int module, int code, CString text);
    int AddLog(CTime time, int machine, int group, int module, int code, CString text);
    WvLogData* GetLog(POSITION pos);
    // The record at index (from 0); null when there is none.
    WvLogData* GetLog(int index);

    // Appends one record line to the file; 0 when it cannot be written.
    int WriteLog(CString stamp, int machine, int group, int module, int code, CString text);
    // The same; on success line is the record's GetLog(withStamp).
    int WriteLog(CString stamp, int machine, int group, int module, int code, CString text,
                 CString& line, int withStamp);
    int WriteLog(CTime time, int machine, int group, int module, int code, CString text);
    // Appends the record's line; the record stays the caller's.
    int WriteLog(const WvLogData* record);
    // Appends the first count records of the list (all of them when count
    // is below 1 or beyond the list); remove drops what was written from
    // the list. 0, the list unchanged, when the file cannot be written.
    int WriteLog(int count, int remove);

    // Replaces the list by the records after the first skip lines of the
    // file. Lines are counted in reads of at most 259 characters, as
    // GetLogLineInFile counts them; a last line that does not yet end in a
    // line feed is neither counted nor read, so the next read finds it
    // whole. 1 when at least one record was read.
    int ReadLog(int skip);
    // The lines of the file, counted as ReadLog counts them; 0 when it
    // cannot be opened.
    int GetLogLineInFile() const;
    // The lines the last ReadLog went through, skipped ones included: the
    // skip of a later ReadLog that reads only what was appended since.
    int GetReadLineCount() const { return m_iReadLines; }

    // "YYYY-MM-DD HH:MM:SS" (dashes, blanks and colons separate) into six
    // numbers; those not found stay -1. 1 when all six were found.
    static int GetTimeFromCsTime(CString stamp, int& year, int& month, int& day, int& hour,
                                 int& minute, int& second);
    // CTime(-1) when the text holds fewer than six numbers.
    static CTime CsTimeToCTime(CString stamp);
    // A record's time stamp, as written and read back.
    static CString CTimeToCsTime(CTime time);

protected:
    int ClearLog();

    CString m_strFilename;

private:
    int AppendLines(const CString& lines) const;

    LogList m_list;
    int m_iReadLines = 0;
};

// The monitor's daily log file.
class WvLogFileMon : public WvLogFile {
public:
    WvLogFileMon() = default;
    explicit WvLogFileMon(CString path) : WvLogFile(path) {}
    // SetFilename(folder, time, flag); the default path stays when that fails.
    WvLogFileMon(CString folder, CTime time, int flag);

    using WvLogFile::SetFilename;
    // <folder>/YYYY/MM/VEXA_MON_YYYYMMDD.log, the folders created whatever
    // the flag; 0, the path unchanged, when one cannot be created.
    int SetFilename(CString folder, CTime time, int flag);
};

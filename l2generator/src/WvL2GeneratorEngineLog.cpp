// The run log: lines for the window and the daily log, records for the
// operation log of the run.
#include "WvL2GeneratorEngine/WvL2GeneratorEngine.h"

#include "WvL2GeneratorEngine/WvL2GeneratorHost.h"

#include "WvParm/WvLogFile.h"
#include "WvProc/WvProcL2.h"
#include "WvUtil/TALVLog.h"

#include <cstdarg>

// The text goes to the daily log first, so it is recorded there even when no host is set to show
// it.
void WvL2GeneratorEngine::AppendLog(CString text)
{
    TALVLog::PrintTagged("WvL2Generator", "%s", text.GetString());
    if (m_pHost)
        m_pHost->ShowLogLine(text);
}

int WvL2GeneratorEngine::PrintLog(CString text)
{
    // Five tabs after the time leave four empty fields, so the text stands in the sixth
    // tab-separated field.
    AppendLog(WvLogFile::CTimeToCsTime(CTime::GetCurrentTime()) + "\t\t\t\t\t" + text);
    return 1;
}

int WvL2GeneratorEngine::PrintFailure(CString text)
{
    // Later failures are logged but do not replace the first one, so the text kept is that of the
    // failure the run met first.
    if (m_firstFailure.IsEmpty())
        m_firstFailure = text;
    return PrintLog(text);
}

int WvL2GeneratorEngine::PrintLogF(const char* format, ...)
{
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    return PrintLog(text);
}

int WvL2GeneratorEngine::WriteWorkLog(tagWvParmWork record, int code, CString text, CString* line)
{
    // The lock covers both the test of m_pLogFile and its use. It ends with this method, so
    // ReportWork shows the line after it is released.
    RunLock lock(*this);
    if (!m_pLogFile)
        return 0;
    CString written;
    const int result = m_pLogFile->WriteLog(WvLogFile::CTimeToCsTime(CTime::GetCurrentTime()), record.serverIndex,
                                            record.processGroup, record.processId, code, text, written, 1);
    if (line)
        *line = written;
    return result;
}

int WvL2GeneratorEngine::ReportWork(tagWvParmWork record, int code, CString text)
{
    // When no record was written, for want of a log file or because WriteLog gave 0, the text
    // still goes out through PrintLog.
    CString line;
    if (WriteWorkLog(record, code, text, &line))
        AppendLog(line);
    else
        PrintLog(text);
    return 1;
}

int WvL2GeneratorEngine::ReportMessage(int code, CString text)
{
    // The braces zero the fields not set below, so a message without a step carries no leftover
    // values.
    tagWvParmWork record{};
    record.serverIndex = -1;
    record.processGroup = 0;
    record.processId = -1;
    return ReportWork(record, code, text);
}

int WvL2GeneratorEngine::ReportStatus(WvProcL2* process)
{
    // The record is dereferenced and passed on as a copy, so the process must have one.
    return ReportWork(*process->GetParmWorkServer(), process->GetErrorCode(), process->GetErrorMessage());
}

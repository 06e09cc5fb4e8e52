/*
 * Merges the same window of a grid from several inputs into one image and describes the result in
 * the output's attributes. SetData stores the request, then Calculate renews the processing time
 * and runs the base class's job. That job calls back for the canvas, the output's origin and the
 * placement of each input, and calls WriteAttributes last, once the products have succeeded.
 */
#include "WvProc/WvProcCompTime.h"

#include "WvDataSet/WvDataSet.h"
#include "WvDataSet/WvDataSetUtil.h"
#include "WvDataSet/WvSGroup.h"
#include "WvUtil/WvProcTime.h"
#include "WvUtil/WvUtil.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

namespace {

// Scan times are UTC texts "YYYY-MM-DD HH:MM:SS"; as texts of one width
// they sort as the times do. -1 for a text that is not one.
std::time_t UtcSeconds(const std::string& text)
{
    std::tm t{};
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                    &t.tm_sec) != 6)
        return -1;
    // tm counts years from 1900 and months from 0, so 2009-03 becomes 109 and 2. timegm then reads
    // the fields as UTC, whatever the local time zone.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return timegm(&t);
}

std::string UtcText(std::time_t seconds)
{
    std::tm t{};
    gmtime_r(&seconds, &t);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &t);
    return text;
}

template <std::size_t N>
void Put(char (&field)[N], const std::string& text)
{
    // Text too long for the field is cut to N - 1 characters and still ends with a zero.
    std::snprintf(field, N, "%s", text.c_str());
}

}  // namespace

IMPLEMENT_DYNAMIC(WvProcCompTime, WvProcComposite)

WvProcCompTime::WvProcCompTime(WvWorkStatOwner* owner) : WvProcComposite(owner, "WvProcCompTime")
{
    m_strProcessName = "Composite Time";
}

WvProcCompTime::~WvProcCompTime() { DestroyForDeletion(); }

const char* WvProcCompTime::MethodName(int mode)
{
    static constexpr const char* kNames[] = {"AVG", "MIN", "MAX"};
    return mode >= 0 && mode < 3 ? kNames[mode] : "?";
}

int WvProcCompTime::Calculate()
{
    m_time = WvProcTime();
    return WvProcComposite::Calculate();
}

// Names the inputs that were merged and spans the scan times from the earliest start to the latest
// end. Each input is opened again for its header, and one that cannot be opened is missing from
// both the list and the file count.
int WvProcCompTime::WriteAttributes(WvDataSet& output)
{
    std::string first, last;
    CStringArray inputs;
    for (size_t i = 0; i < m_request.files.size(); ++i) {
        const CString& path = m_request.files[i];
        std::unique_ptr<WvDataSet> input = WasMerged(i) ? OpenDataSetRead(path) : nullptr;
        if (!input)
            continue;
        inputs.Add(WvDataSetUtil::GetFileTokenName(path));
        const WvSGroupScene* scene = input->GetHeaderScene();
        const std::string start = scene->scanStartTime, end = scene->scanEndTime;
        // The conversion only serves to reject malformed texts; the order comes from comparing the
        // texts themselves.
        if (UtcSeconds(start) >= 0 && (first.empty() || start < first))
            first = start;
        if (UtcSeconds(end) >= 0 && (last.empty() || end > last))
            last = end;
    }
    CString method;
    method.Format("Composite Time-series %s", MethodName(m_request.mode));
    CString description;
    description.Format("%s of %d files", method.GetString(), static_cast<int>(inputs.GetSize()));
    Put(output.GetHeaderFile()->description, description.str());
    WvSGroupScene* scene = output.GetHeaderScene();
    // Without both a valid start and a valid end, the three time fields are left as they are.
    if (!first.empty() && !last.empty()) {
        Put(scene->scanStartTime, first);
        Put(scene->scanEndTime, last);
        // Half the span is added to the start: from 10:00:00 to 10:30:01 is 1801 s, so 900 s are
        // added and the centre is 10:15:00.
        Put(scene->scanCenterTime, UtcText(UtcSeconds(first) + (UtcSeconds(last) - UtcSeconds(first)) / 2));
    }
    m_time.SetEndTime(WvUtil::GetCurrentTimeUTC(nullptr));
    return output.WriteFileAttr(1) && output.WriteInputFileName(inputs) && output.WriteProcessingTime(m_time) &&
           output.WriteProcessingModeAndAlg("interactive", method);
}

int WvProcCompTime::SetData(const WvCompositeRequest& request)
{
    m_request = request;
    return 1;
}

void* WvProcCompTime::GetCanvas(WvDataSet* output, int id)
{
    return output->ReadProduct(id, m_request.start, m_request.edge, nullptr);
}

void WvProcCompTime::OutputOrigin(const WvDataSet& source, int& x, int& y) const
{
    // The output begins at the window's corner: a source starting at 100 with a window start of 20
    // gives 120.
    x = source.GetStartX() + m_request.start[0];
    y = source.GetStartY() + m_request.start[1];
}

bool WvProcCompTime::PlaceInput(WvDataSet& input, const WvDataSet& output, int id, Placement& placement,
                                bool& refused)
{
    // The window read must be the same part of the grid in every input.
    const int x = input.GetStartX() + m_request.start[0], y = input.GetStartY() + m_request.start[1];
    // The input must also reach the window's far edge: a start of 10 and an edge of 100 need a
    // dimension of at least 110.
    if (x != output.GetStartX() || y != output.GetStartY() ||
        input.GetXDim() < m_request.start[0] + m_request.edge[0] ||
        input.GetYDim() < m_request.start[1] + m_request.edge[1]) {
        CString text;
        text.Format("Image %dx%d at (%d, %d) does not hold the composite window %dx%d at (%d, %d) -> %s",
                    input.GetXDim(), input.GetYDim(), input.GetStartX(), input.GetStartY(), m_request.edge[0],
                    m_request.edge[1], output.GetStartX(), output.GetStartY(), input.GetFileName().GetString());
        ReportSkipped(text);
        // Tells the caller that the reason has already been reported, so that it does not add a
        // read error.
        refused = true;
        return false;
    }
    if (!SameDataType(input, output, id)) {
        refused = true;
        return false;
    }
    placement.buffer = input.ReadProduct(id, m_request.start, m_request.edge, nullptr);
    // The buffer holds just the window, which covers the whole canvas.
    placement.x = 0;
    placement.y = 0;
    placement.w = m_request.edge[0];
    placement.h = m_request.edge[1];
    return placement.buffer != nullptr;
}

#include "WvProc/WvProcCompTime.h"

#include "WvDataSet/WvDataSet.h"

IMPLEMENT_DYNAMIC(WvProcCompTime, WvProcComposite)

WvProcCompTime::WvProcCompTime(WvWorkStatOwner* owner) : WvProcComposite(owner, "WvProcCompTime")
{
    m_strProcessName = "Composite Time";
}

WvProcCompTime::~WvProcCompTime() { DestroyForDeletion(); }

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
    x = source.GetStartX() + m_request.start[0];
    y = source.GetStartY() + m_request.start[1];
}

bool WvProcCompTime::PlaceInput(WvDataSet& input, const WvDataSet& output, int id, Placement& placement,
                                bool& refused)
{
    // The window read must be the same part of the grid in every input.
    const int x = input.GetStartX() + m_request.start[0], y = input.GetStartY() + m_request.start[1];
    if (x != output.GetStartX() || y != output.GetStartY() ||
        input.GetXDim() < m_request.start[0] + m_request.edge[0] ||
        input.GetYDim() < m_request.start[1] + m_request.edge[1]) {
        CString text;
        text.Format("Image %dx%d at (%d, %d) does not hold the composite window %dx%d at (%d, %d) -> %s",
                    input.GetXDim(), input.GetYDim(), input.GetStartX(), input.GetStartY(), m_request.edge[0],
                    m_request.edge[1], output.GetStartX(), output.GetStartY(), input.GetFileName().GetString());
        SendErrorMessage(RESULT_IMAGE_LOAD_ERROR, text);
        refused = true;
        return false;
    }
    if (!SameDataType(input, output, id)) {
        refused = true;
        return false;
    }
    placement.buffer = input.ReadProduct(id, m_request.start, m_request.edge, nullptr);
    placement.x = 0;
    placement.y = 0;
    placement.w = m_request.edge[0];
    placement.h = m_request.edge[1];
    return placement.buffer != nullptr;
}

/*
 * Lays inputs from different places onto one canvas whose origin and size come from the request.
 * SetData must run before the base class's Calculate, which calls the other methods here for the
 * canvas, the output's origin and the place of each input.
 */
#include "WvProc/WvProcCompArea.h"

#include "WvDataSet/WvDataSet.h"

IMPLEMENT_DYNAMIC(WvProcCompArea, WvProcComposite)

WvProcCompArea::WvProcCompArea(WvWorkStatOwner* owner) : WvProcComposite(owner, "WvProcCompArea")
{
    m_strProcessName = "Composite Area";
}

WvProcCompArea::~WvProcCompArea() { DestroyForDeletion(); }

int WvProcCompArea::SetData(const WvCompositeRequest& request)
{
    m_request = request;
    return 1;
}

void* WvProcCompArea::GetCanvas(WvDataSet* output, int id)
{
    return output->CreateProduct(id, m_request.start, m_request.edge);
}

void WvProcCompArea::OutputOrigin(const WvDataSet&, int& x, int& y) const
{
    x = m_request.originX;
    y = m_request.originY;
}

bool WvProcCompArea::PlaceInput(WvDataSet& input, const WvDataSet& output, int id, Placement& placement,
                                bool& refused)
{
    if (!SameDataType(input, output, id)) {
        refused = true;
        return false;
    }
    // The whole input, so the buffer is exactly as large as it is placed.
    placement.buffer = input.ReadProduct(id, nullptr, nullptr, nullptr);
    // Position relative to the canvas: an input starting at 120 with the origin at 100 lands at
    // 20. It is negative for an input that starts before the origin.
    placement.x = input.GetStartX() - m_request.originX;
    placement.y = input.GetStartY() - m_request.originY;
    placement.w = input.GetXDim();
    placement.h = input.GetYDim();
    return placement.buffer != nullptr;
}

// Loads the shoreline polygons of the imaging area (widened by 3 degrees on
// every side) from a shoreline database file into a WvGshhs, on the
// process's own thread, reporting each kept polygon as progress. The owner
// follows it with the progress dialog, recognises it at the exit by its
// class (GetThisClass), and must not touch the WvGshhs until then.
#pragma once

#include "WvProc/WvProcessGUI.h"

class WvGshhs;

class WvProcMakeCoastLineData : public WvProcessGUI {
    DECLARE_DYNAMIC(WvProcMakeCoastLineData)
public:
    explicit WvProcMakeCoastLineData(WvWorkStatOwner* owner);
    ~WvProcMakeCoastLineData() override;

    static CRuntimeClass* GetThisClass() { return RUNTIME_CLASS(WvProcMakeCoastLineData); }

    // Before Start: the polygons' holder (not owned) and the file.
    void SetData(WvGshhs* coast, CString path);

    // The loading box: north-west and south-east corners, in degrees.
    static constexpr double kWest = 111.324 - 3.0;
    static constexpr double kNorth = 46.9902 + 3.0;
    static constexpr double kEast = 143.581 + 3.0;
    static constexpr double kSouth = 21.5436 - 3.0;

protected:
    // Counts the polygons of the box, then loads them; FALSE without a
    // holder or a path, or when the file cannot be read (the reason in the
    // process's error text).
    int Calculate() override;

private:
    CString m_strCoastPath;
    WvGshhs* m_pCoast = nullptr;
};

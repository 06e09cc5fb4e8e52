/*
 * Turns one L1B data set into a browse picture stored at three sizes, with three captions taken
 * from the parameter file. Create hands over the data set, the output folder and an optional
 * window. GenerateL2 then reads the parameters, names the files from the data set's own time and
 * leaves the export to the data set, which is given DrawTitles as a callback for the captions.
 * Create has to run first, since GenerateL2 works on what it stored.
 */
#include "WvProc/WvProcBrowsing.h"

#include "BrowseTitles.h"

#include "WvProc/WvProcLog.h"

#include "WvParm/WvDataParmBI.h"
#include "WvDataSet/WvDataSetL1B.h"

#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(WvProcBrowsing, WvProcL2)

WvProcBrowsing::WvProcBrowsing(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[BROWSING]";
}

WvProcBrowsing::~WvProcBrowsing() { DestroyForDeletion(); }

int WvProcBrowsing::Create(int bands, int width, int height, CString parameterFile, WvDataSetL1B* l1b,
                           CString outputFolder, int start[2], int edge[2])
{
    WvProcL2::Create(bands, width, height, parameterFile);
    m_pL1B = l1b;
    m_strOutputFolder = outputFolder;
    // The window is set when both arrays are given; one alone is ignored.
    if (start != nullptr && edge != nullptr)
        SetWindow(start, edge);
    return 1;
}

// The name ends in fourteen digits, year down to second, so two data sets whose times agree to the
// second get the same file names in one folder.
CString WvProcBrowsing::MakeImageName(CTime fileNameTime) { return fileNameTime.Format("ARDE_VEXA_BI_%Y%m%d%H%M%S"); }

CStringArray WvProcBrowsing::MakeImageFiles(const CString& path)
{
    CStringArray files;
    files.Add(path);
    files.Add(path + ".SMALL");
    files.Add(path + ".THN");
    return files;
}

bool WvProcBrowsing::DrawTitles(FIBITMAP* image, const WvBITitle* titles)
{
    std::string error;
    if (browse::DrawTitles(image, titles, 3, error))
        return true;
    WvProcLog("WvProcBrowsing::DrawTitles() %s", error.c_str());
    return false;
}

int WvProcBrowsing::GenerateL2()
{
    WvDataParmBI parm(m_strParameterFile, 1);
    if (!parm.ReadParameters()) {
        SendErrorReadParm();
        return 0;
    }
    if (m_pL1B == nullptr) {
        SendErrorWriteImage("BROWSING_IMAGE", -1);
        return 0;
    }
    const CString name = MakeImageName(m_pL1B->GetFileNameTime());
    SendProgress("[Scan Time]=" + name);

    const CStringArray files = MakeImageFiles(m_strOutputFolder + "/" + name);
    // Sizes pair with files by position: the full-width picture, then .SMALL at 1000 by 1043, then
    // .THN at 152 by 150. Reordering one list alone would put a size under the wrong name.
    const std::vector<CSize> sizes = {CSize(FullWidth(m_nEdge[0]), m_nEdge[1]), CSize(1000, 1043), CSize(152, 150)};

    // The caption's placeholder is replaced as text; a caption is never a format.
    WvBITitle titles[3];
    parm.GetImageTitle1(titles[0]);
    parm.GetImageTitle2(titles[1]);
    parm.GetImageTitle3(titles[2]);
    const CString scanTime = m_pL1B->GetScanTime().Format("%Y.%m.%d-%H:%M:%S");
    for (WvBITitle& title : titles)
        title.m_strCaption = title.MakeCaption(scanTime);

    // The titles go on in memory, before each image's one save.
    const auto draw = [&titles](FIBITMAP* image) { return DrawTitles(image, titles); };
    if (!m_pL1B->ExportBandRGB(parm.GetRedBand(), parm.GetGreenBand(), parm.GetBlueBand(), parm.GetFillColor(),
                               parm.GetImageFormat(), parm.GetJpgQuality(0, nullptr), files, sizes, titles, 3,
                               nullptr, nullptr, draw)) {
        SendErrorWriteImage("BROWSING_IMAGE", -1);
        return 0;
    }
    return 1;
}

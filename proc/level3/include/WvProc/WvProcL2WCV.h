// The water-current-vector step: cuts the first of two chlorophyll scenes
// of a day into square blocks, finds each block in a search window of the
// second by cosine similarity of the min-max-normalised contents, and
// writes the displacements that match well and move at a plausible speed
// as frame 1 of a water-current-vector file (text form), each with its
// great-circle bearing. A block whose search window leaves the area gives
// no vector. No product is written to a data set.
#pragma once

#include "WvProc/WvFileWCV.h"
#include "WvProc/WvProcL2.h"

#include <vector>

class WvDataSetL2;
struct WvWCVSettings;

class WvProcL2WCV : public WvProcL2 {
    DECLARE_DYNAMIC(WvProcL2WCV)
public:
    using VectorList = WvFileWCV::VectorList;

    WvProcL2WCV(WvWorkStatOwner* owner, const tagWvParmWork* work);
    ~WvProcL2WCV() override;

    // Binds the step to the caller's geolocation (L2AUX) and two level-2A
    // sets, which outlive it. `hours`, the caller's time between the scenes,
    // counts only when a scene has no scan time. Returns 1.
    int Create(int bands, int width, int height, CString parameterFile, WvDataSetL2* geolocation,
               WvDataSetL2* first, WvDataSetL2* second, CString firstName, CString secondName, int start[2],
               int edge[2], CString outputPath, float hours);

    // The vectors of the last run, in block order.
    const VectorList* GetVectors() const { return m_pVectors; }

    // ---- array functions over row-major floats; "valid" is neither the
    // fill value, NaN nor infinite ----
    static float GetData(float* a, CSize size, int x, int y);
    static float RateOfInvalidValue(float* a, int n, float fill);
    // Cells outside the image become `outside`.
    static int CropArray(float* a, CSize size, int x0, int y0, int w, int h, float* out, float outside = 0.0f);
    static float Avg(float* a, int n, float fill);
    static float Min(float* a, int n, float fill);
    static float Max(float* a, int n, float fill);
    static int Normalize(float* a, int n, float fill, float low, float high);
    static double CosineSimilarity(float* a, float* b, int n, float fill);
    static double Correlation(float* a, float* b, CSize size, float fill);

protected:
    int GenerateL2() override;

private:
    struct Scenes;
    struct Match;
    using MatchRows = std::vector<std::vector<Match>>;

    void ClearVectors();
    // Reads both chlorophyll windows and the window's latitude and longitude,
    // the chlorophyll cut to the settings' area; 0 once the reason is sent.
    int ReadScenes(const WvWCVSettings& parm, Scenes* scenes);
    // The best displacement of every block that matches well enough, by
    // block row; 0 once the reason is sent.
    int MatchBlocks(const WvWCVSettings& parm, Scenes& scenes, MatchRows* found);
    // Keeps, as vectors in block order, the matches that move at a
    // plausible speed over gapHours.
    void KeepVectors(const WvWCVSettings& parm, Scenes& scenes, const MatchRows& found, float gapHours);

    WvDataSetL2* m_pGeolocation = nullptr;
    WvDataSetL2* m_pFirst = nullptr;
    WvDataSetL2* m_pSecond = nullptr;
    VectorList* m_pVectors = nullptr;
    CString m_strFirstName;
    CString m_strSecondName;
    CString m_strOutputPath;
    float m_fHours = 0.0f;
};

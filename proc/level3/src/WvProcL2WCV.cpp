/*
 * Estimates motion between two scans by finding where blocks of chlorophyll from the first scene
 * reappear in the second. Create stores the inputs and must run before GenerateL2, which passes
 * one Scenes object through ReadScenes, MatchBlocks and KeepVectors. Matching works in pixels of
 * the area, while latitude and longitude cover the whole window, so the area's corner is added
 * when a match is turned into a position. Accepted vectors are written as text and stay owned by
 * the object until a later run or its destruction.
 */
#include "WvProc/WvProcL2WCV.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvDataParmWCV.h"

#include "platform/parallel.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

IMPLEMENT_DYNAMIC(WvProcL2WCV, WvProcL2)

namespace {

// The pixel size is fixed here, not read from the scenes: a grid of another resolution would give
// speeds off by the ratio of the two sizes.
constexpr float kKilometresPerPixel = 0.5f;
constexpr float kMetresPerSecondPerKmH = 0.2777778f;

// NaN differs from any number, so the comparison with fill alone would let it through; isfinite
// rejects it, infinities included.
bool Valid(float v, float fill) { return v != fill && std::isfinite(v); }

}  // namespace

// One kept displacement, in area pixels.
struct WvProcL2WCV::Match {
    // Top-left corners: (x0, y0) of the block in the first scene, (x, y) of its best match in the
    // second. Both are relative to the area, so areaX and areaY must be added before they index
    // the geolocation.
    int x0, y0, x, y;
    double similarity;
};

// The step's window of both scenes and of the geolocation; the chlorophyll
// cut to the settings' area, cells past an edge fill.
struct WvProcL2WCV::Scenes {
    float fill = 0.0f;
    CSize window;
    // After ReadScenes the chlorophyll arrays hold areaW x areaH cells, but latitude and longitude
    // keep the size of window. An index made for one pair is wrong for the other unless the area
    // is the whole window.
    std::vector<float> chl1, chl2, latitude, longitude;
    int areaX = 0, areaY = 0, areaW = 0, areaH = 0;
};

WvProcL2WCV::WvProcL2WCV(WvWorkStatOwner* owner, const tagWvParmWork* work) : WvProcL2(owner, work)
{
    m_strProcessName = "[L3 WCV]";
}

WvProcL2WCV::~WvProcL2WCV()
{
    // The list holds plain pointers, so deleting it would not free the vectors: ClearVectors has
    // to come before the delete.
    DestroyForDeletion();
    ClearVectors();
    delete m_pVectors;
}

// Checks nothing and returns 1; missing data sets are found by GenerateL2. The three data sets are
// kept as pointers that this class does not delete, so they must live until GenerateL2 has
// returned. A repeated call keeps the existing list and its vectors.
int WvProcL2WCV::Create(int bands, int width, int height, CString parameterFile, WvDataSetL2* geolocation,
                        WvDataSetL2* first, WvDataSetL2* second, CString firstName, CString secondName,
                        int start[2], int edge[2], CString outputPath, float hours)
{
    WvProcL2::Create(bands, width, height, parameterFile);
    if (m_pVectors == nullptr)
        m_pVectors = new VectorList(10);
    m_pGeolocation = geolocation;
    m_pFirst = first;
    m_pSecond = second;
    m_strFirstName = firstName;
    m_strSecondName = secondName;
    SetWindow(start, edge);
    m_strOutputPath = outputPath;
    m_fHours = hours;
    return 1;
}

void WvProcL2WCV::ClearVectors()
{
    if (m_pVectors == nullptr)
        return;
    // GetNext moves pos on before the vector is deleted. The list then holds dangling pointers
    // until RemoveAll, so nothing may read it in between.
    for (POSITION pos = m_pVectors->GetHeadPosition(); pos != nullptr;)
        delete m_pVectors->GetNext(pos);
    m_pVectors->RemoveAll();
}

// ---- array functions ----

float WvProcL2WCV::GetData(float* a, CSize size, int x, int y)
{
    // Outside the array the result is 0, which a caller cannot tell from a real 0 degrees;
    // KeepVectors relies on MatchBlocks passing positions inside the window.
    if (x < 0 || x >= size.cx || y < 0 || y >= size.cy)
        return 0.0f;
    // The product is widened before multiplying, so a large array does not overflow int.
    return a[x + static_cast<int64_t>(size.cx) * y];
}

// The result is a fraction from 0 to 1, not a percentage. An n of 0 gives NaN, for which a
// "greater than" test is false.
float WvProcL2WCV::RateOfInvalidValue(float* a, int n, float fill)
{
    int invalid = 0;
    for (int i = 0; i < n; ++i)
        invalid += !Valid(a[i], fill);
    return static_cast<float>(invalid) / static_cast<float>(n);
}

// The rectangle may lie partly or wholly outside the source, with negative corners too; such cells
// receive the outside value. With x0 = -2 and w = 5, the first two cells of a row are outside and
// the other three come from columns 0 to 2. out must have room for w * h values.
int WvProcL2WCV::CropArray(float* a, CSize size, int x0, int y0, int w, int h, float* out, float outside)
{
    for (int i = 0; i < h; ++i) {
        const int y = y0 + i;
        const bool rowInside = y >= 0 && y < size.cy;
        for (int k = 0; k < w; ++k) {
            const int x = x0 + k;
            out[k + static_cast<int64_t>(w) * i] =
                rowInside && x >= 0 && x < size.cx ? a[x + static_cast<int64_t>(size.cx) * y] : outside;
        }
    }
    return 1;
}

float WvProcL2WCV::Avg(float* a, int n, float fill)
{
    float sum = 0.0f;
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (Valid(a[i], fill)) {
            sum += a[i];
            ++count;
        }
    // Without a valid value this is 0 / 0, so the result is NaN and not fill.
    return sum / static_cast<float>(count);
}

float WvProcL2WCV::Min(float* a, int n, float fill)
{
    // The start value is also a ceiling: an array with no valid value below 999 returns 999. Max
    // mirrors this with -999, so for an array without valid values Min is greater than Max.
    float low = 999.0f;
    for (int i = 0; i < n; ++i)
        if (Valid(a[i], fill) && a[i] < low)
            low = a[i];
    return low;
}

float WvProcL2WCV::Max(float* a, int n, float fill)
{
    float high = -999.0f;
    for (int i = 0; i < n; ++i)
        if (Valid(a[i], fill) && a[i] > high)
            high = a[i];
    return high;
}

int WvProcL2WCV::Normalize(float* a, int n, float fill, float low, float high)
{
    const float minimum = Min(a, n, fill);
    const float maximum = Max(a, n, fill);
    // Valid values of 0.2 to 0.7 stretched to 0 to 255 get a scale of 255 / 0.5 = 510, so 0.45
    // becomes 127.5. In a block of one constant value the scale is infinite and 0 times infinity
    // makes its cells NaN; CosineSimilarity then counts them as invalid and returns -1, so a
    // featureless block cannot match.
    const float scale = (high - low) / (maximum - minimum);
    // Invalid cells are left as they are, so the same fill still marks them for the comparison
    // that follows.
    for (int i = 0; i < n; ++i)
        if (Valid(a[i], fill))
            a[i] = (a[i] - minimum) * scale + low;
    return 1;
}

// Compares the two blocks as vectors: (3, 4) against (4, 3) gives 24 / (5 * 5) = 0.96. After
// Normalize to 0 to 255 no value is negative, so a real result lies between 0 and 1 and -1 is free
// to mean "no comparison".
double WvProcL2WCV::CosineSimilarity(float* a, float* b, int n, float fill)
{
    int invalid = 0;
    double aa = 0.0, bb = 0.0, ab = 0.0;
    for (int i = 0; i < n; ++i) {
        if (!Valid(a[i], fill) || !Valid(b[i], fill)) {
            // A pair counts as invalid when either side is. The limit includes 1 percent itself:
            // one bad pair in 100 returns -1, while one in 400 (0.0025) is left out of the sums.
            if (static_cast<float>(++invalid) / static_cast<float>(n) >= 0.01f)
                return -1.0;
            continue;
        }
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
        ab += static_cast<double>(a[i]) * b[i];
    }
    const double result = ab / (std::sqrt(bb) * std::sqrt(aa));
    // A block of zeros makes this 0 / 0; the NaN is turned into -1 so that callers need not test
    // for it.
    return std::isfinite(result) ? result : -1.0;
}

double WvProcL2WCV::Correlation(float* a, float* b, CSize size, float fill)
{
    const int n = size.cx * size.cy;
    double sumA = 0.0, sumB = 0.0;
    int valid = 0;
    for (int i = 0; i < n; ++i)
        if (Valid(a[i], fill) && Valid(b[i], fill)) {
            sumA += a[i];
            sumB += b[i];
            ++valid;
        }
    // The means use the pairs valid on both sides, the same ones the second loop sums. Without
    // such a pair they are NaN, but the second loop then returns -1 before using them.
    const double meanA = sumA / valid, meanB = sumB / valid;
    int invalid = 0;
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (int i = 0; i < n; ++i) {
        if (!Valid(a[i], fill) || !Valid(b[i], fill)) {
            if (static_cast<float>(++invalid) / static_cast<float>(n) >= 0.01f)
                return -1.0;
            continue;
        }
        const double da = std::fabs(a[i] - meanA), db = std::fabs(b[i] - meanB);
        ab += da * db;
        aa += da * da;
        bb += db * db;
    }
    const double result = ab / std::sqrt(bb * aa);
    return std::isfinite(result) ? result : -1.0;
}

// ---- the step ----

int WvProcL2WCV::GenerateL2()
{
    if (m_pGeolocation == nullptr || m_pFirst == nullptr || m_pSecond == nullptr || m_pVectors == nullptr) {
        SendErrorOpenDataSet("DataSet");
        return 0;
    }
    const CTime firstTime = m_pFirst->GetScanTime();
    const CTime secondTime = m_pSecond->GetScanTime();
    SendProgress("[1st Scan Time]=" + firstTime.Format("%Y-%m-%d %H:%M:%S"));
    SendProgress("[2nd Scan Time]=" + secondTime.Format("%Y-%m-%d %H:%M:%S"));

    // parm is declared outside the block because the record it is copied from ends with the block.
    WvWCVSettings parm;
    {
        WvDataParmWCV record(m_strParameterFile, 1);
        if (!record.ReadParameters()) {
            SendErrorReadParm();
            // An unreadable settings file is reported but does not end the step; the run goes on
            // with the record built here, which still has to pass the size checks below.
            record = WvDataParmWCV(0);
        }
        parm = record;
    }
    // Non-positive sizes or steps would loop for ever or index nothing.
    if (parm.m_nOffsetX <= 0 || parm.m_nOffsetY <= 0 || parm.m_nSearchScaleX <= 0 || parm.m_nSearchScaleY <= 0 ||
        parm.m_nCenterScaleX <= 0 || parm.m_nCenterScaleY <= 0) {
        SendErrorReadParm();
        return 0;
    }
    // Speeds over the real time between the scans; the nominal gap of the
    // settings is often not what the chosen scenes are apart.
    const bool timed = firstTime.GetTime() > 0 && secondTime.GetTime() > 0;
    // Scans at 02:15 and 03:00 give 2700 s / 3600 = 0.75 hours. The division is done in double, as
    // whole seconds divided as integers would lose the fraction. Without both scan times the hours
    // given to Create are used.
    const float gapHours =
        timed ? static_cast<float>(static_cast<double>(secondTime.GetTime() - firstTime.GetTime()) / 3600.0) : m_fHours;

    WvFileWCV file;
    // Created before the scenes are read, so an output path that fails ends the step ahead of the
    // long search.
    if (!file.Create(m_strOutputPath, 2, WvFileWCV::kText)) {
        SendErrorCalcParm("Failed to Create WCV Output File");
        return 0;
    }
    // Drops the vectors of an earlier run, which would otherwise be written again with the new
    // ones. The returns above this line leave them in place.
    ClearVectors();

    Scenes scenes;
    MatchRows found;
    // The order matters: MatchBlocks needs the arrays and the area that ReadScenes fills in, and
    // is skipped when that fails.
    if (!ReadScenes(parm, &scenes) || !MatchBlocks(parm, scenes, &found))
        return 0;
    KeepVectors(parm, scenes, found, gapHours);

    const int count = static_cast<int>(m_pVectors->GetCount());
    if (count > 0) {
        // A sample for the log: with 5 vectors it is index 2, with one it is index 0. The guard on
        // count keeps FindIndex from being asked for an entry of an empty list.
        const WvDataWCV* middle = m_pVectors->GetAt(m_pVectors->FindIndex(count / 2));
        SendProgressEx("[Total Count]=%d [index]=%d [start lon]=%f [start lat]=%f [end lon]=%f [end lat]=%f "
                       "[Velocity]=%f",
                       count, count / 2, middle->GetOriginLongitude(), middle->GetOriginLatitude(),
                       middle->GetTargetLongitude(), middle->GetTargetLatitude(), middle->GetVelocity());
    }
    // Finding no vectors is not treated as an error: the empty list goes to Write as well.
    if (!file.Write(1, m_pVectors, m_strFirstName, m_strSecondName) || !file.Close()) {
        SendErrorWriteImage("L3_WCV", -1);
        return 0;
    }
    SendProgress("Writing Vector Data Done");
    return 1;
}

int WvProcL2WCV::ReadScenes(const WvWCVSettings& parm, Scenes* scenes)
{
    // The first scene's fill serves for both scenes from here on, so the second must mark its
    // missing pixels with the same value.
    const float fill = m_pFirst->GetProductFillValue(WvProductId::L2A_CHL);
    // An edge of 0 or less means the full size of the step in that direction.
    const int width = m_nEdge[0] > 0 ? m_nEdge[0] : m_nXSize;
    const int height = m_nEdge[1] > 0 ? m_nEdge[1] : m_nYSize;
    const size_t pixels = static_cast<size_t>(width) * height;
    std::vector<float>&chl1 = scenes->chl1, &chl2 = scenes->chl2;
    try {
        chl1.resize(pixels);
        chl2.resize(pixels);
    } catch (const std::bad_alloc&) {
        SendErrorMessage("Failed in memory assignment for chl_1 or chl_2.");
        return 0;
    }
    int start[2] = {m_nStart[0], m_nStart[1]};
    int edge[2] = {width, height};
    SendProgress("Read CHL1");
    if (!m_pFirst->ReadProduct(WvProductId::L2A_CHL, start, edge, chl1.data())) {
        SendErrorLoadImage("L2A_CHL", -1);
        return 0;
    }
    SendProgress("Read CHL2");
    if (!m_pSecond->ReadProduct(WvProductId::L2A_CHL, start, edge, chl2.data())) {
        SendErrorLoadImage("L2A_CHL", -1);
        return 0;
    }

    SendProgress("Longitude and Latitude calculation.");
    try {
        scenes->latitude.assign(pixels, 0.0f);
        scenes->longitude.assign(pixels, 0.0f);
    } catch (const std::bad_alloc&) {
        SendErrorMessage("Failed in memory assignment for latitude and latitude.");
        return 0;
    }
    // The step's window on the grid (the scene's place plus the window),
    // asked of the geolocation set relative to its own window: an auxiliary
    // file may cover a window of the grid only. The arrays hold the step's
    // window, so that is the extent asked for.
    int sceneStart[2], sceneEdge[2], geoWindowStart[2], geoWindowEdge[2];
    m_pFirst->GetStartEdge(sceneStart, sceneEdge);
    m_pGeolocation->GetStartEdge(geoWindowStart, geoWindowEdge);
    // For a scene placed at column 2300, a step window starting at 10 and a geolocation window
    // starting at 2000, the column asked for is 2300 + 10 - 2000 = 310.
    int geoStart[2] = {sceneStart[0] + start[0] - geoWindowStart[0], sceneStart[1] + start[1] - geoWindowStart[1]};
    if (!m_pGeolocation->GetLatLonDegree(scenes->latitude.data(), scenes->longitude.data(), geoStart, edge)) {
        SendErrorOpenDataSet("Fail Longitude or Latitude calculation.");
        return 0;
    }

    scenes->fill = fill;
    scenes->window = CSize(width, height);
    // Negative settings stand for the default: start 0 and the window's full width or height. The
    // width is not reduced by the start: a 500 pixel window with start 100 and width -1 gives an
    // area of 500 columns, of which the last 100 lie past the edge.
    const int areaX = scenes->areaX = parm.m_nStartX < 0 ? 0 : parm.m_nStartX;
    const int areaY = scenes->areaY = parm.m_nStartY < 0 ? 0 : parm.m_nStartY;
    const int areaW = scenes->areaW = parm.m_nWidth < 0 ? width : parm.m_nWidth;
    const int areaH = scenes->areaH = parm.m_nHeight < 0 ? height : parm.m_nHeight;
    // Cells past an edge are fill: padding must never look like water that
    // matches.
    if (areaX != 0 || areaY != 0 || areaW != width || areaH != height) {
        std::vector<float> crop1, crop2;
        try {
            crop1.resize(static_cast<size_t>(areaW) * areaH);
            crop2.resize(crop1.size());
        } catch (const std::bad_alloc&) {
            SendErrorMessage("Failed in memory assignment for chl_1 or chl_2.");
            return 0;
        }
        CropArray(chl1.data(), scenes->window, areaX, areaY, areaW, areaH, crop1.data(), fill);
        CropArray(chl2.data(), scenes->window, areaX, areaY, areaW, areaH, crop2.data(), fill);
        // From here the chlorophyll is indexed by area; the swapped-out window arrays are freed at
        // the end of this block. Latitude and longitude are not cropped.
        chl1.swap(crop1);
        chl2.swap(crop2);
    }
    return 1;
}

int WvProcL2WCV::MatchBlocks(const WvWCVSettings& parm, Scenes& scenes, MatchRows* found)
{
    const float fill = scenes.fill;
    const int areaW = scenes.areaW, areaH = scenes.areaH;
    const int blockW = parm.m_nOffsetX, blockH = parm.m_nOffsetY;
    const int blockLength = blockW * blockH;
    // Where a block's search window leaves the data, the true match may lie
    // outside it and a near one inside would pass the threshold: such
    // blocks give no vector. The data end where the area or the window does.
    const int dataW = std::min(areaW, static_cast<int>(scenes.window.cx) - scenes.areaX);
    const int dataH = std::min(areaH, static_cast<int>(scenes.window.cy) - scenes.areaY);
    // The last offset the search loop really reaches, as high itself is excluded. From 10 to 30 in
    // steps of 3 it is 10 + 19 / 3 * 3 = 28; a block 16 wide then needs 44 columns of data. It
    // must be changed together with the loops over dy and dx.
    const auto lastOffset = [](int low, int high, int step) { return low + (high - 1 - low) / step * step; };
    const auto searchInside = [&](int x0, int y0) {
        const int left = x0 - parm.m_nRangeLeft, top = y0 - parm.m_nRangeTop;
        const int right = x0 + parm.m_nRangeRight, bottom = y0 + parm.m_nRangeDown;
        return left >= 0 && top >= 0 && left < right && top < bottom &&
               lastOffset(left, right, parm.m_nSearchScaleX) + blockW <= dataW &&
               lastOffset(top, bottom, parm.m_nSearchScaleY) + blockH <= dataH;
    };
    const CSize areaSize(areaW, areaH);
    float* chl1 = scenes.chl1.data();
    float* chl2 = scenes.chl2.data();
    // Rounded up so that a partial last step still gets its row: 100 lines in steps of 8 make 107
    // / 8 = 13 rows, starting at 0 to 96.
    const int rows = (areaH + parm.m_nCenterScaleY - 1) / parm.m_nCenterScaleY;
    try {
        // Sized before the workers start: each row then has a vector of its own, and workers on
        // different rows can append without a lock or moving the outer array.
        found->resize(rows);
    } catch (const std::bad_alloc&) {
        SendErrorMessage("Failed in memory assignment for CropBefore or CropAfter, buflen=%d", blockLength);
        return 0;
    }
    bool allocated = true;
    // Block rows on every processor, each worker with its own two block
    // buffers; the matches are put together in row order afterwards.
    platform::RunOnAllCores(rows, 1, [&](platform::ChunkQueue& queue) {
        std::vector<float> before, after;
        try {
            before.resize(blockLength);
            after.resize(blockLength);
        } catch (const std::bad_alloc&) {
            allocated = false;
            return;
        }
        int64_t begin, end;
        while (queue.Next(begin, end)) {
            for (int64_t row = begin; row < end; ++row) {
                const int y0 = static_cast<int>(row) * parm.m_nCenterScaleY;
                for (int x0 = 0; x0 < areaW; x0 += parm.m_nCenterScaleX) {
                    if (!searchInside(x0, y0))
                        continue;
                    CropArray(chl1, areaSize, x0, y0, blockW, blockH, before.data(), fill);
                    // Tested before Normalize, and ahead of the search, because this block is
                    // compared with every candidate: one with too many gaps is dropped at the cost
                    // of a single crop.
                    if (RateOfInvalidValue(before.data(), blockLength, fill) > 0.01f)
                        continue;
                    Normalize(before.data(), blockLength, fill, 0.0f, 255.0f);
                    // Starting at 0 keeps the -1 of a failed comparison from winning. If nothing
                    // beats it, bestX and bestY are meaningless, so the threshold must not be
                    // negative.
                    double best = 0.0;
                    int bestX = 0, bestY = 0;
                    for (int dy = y0 - parm.m_nRangeTop; dy < y0 + parm.m_nRangeDown; dy += parm.m_nSearchScaleY)
                        for (int dx = x0 - parm.m_nRangeLeft; dx < x0 + parm.m_nRangeRight;
                             dx += parm.m_nSearchScaleX) {
                            // The buffer is refilled for each candidate, since Normalize changes
                            // it in place. Each candidate is stretched by its own range, so a
                            // scene that is brighter overall still matches by pattern.
                            CropArray(chl2, areaSize, dx, dy, blockW, blockH, after.data(), fill);
                            Normalize(after.data(), blockLength, fill, 0.0f, 255.0f);
                            const double similarity =
                                CosineSimilarity(before.data(), after.data(), blockLength, fill);
                            // Strictly greater, so of equal candidates the first one stays: the
                            // topmost, then the leftmost.
                            if (similarity > best) {
                                best = similarity;
                                bestX = dx;
                                bestY = dy;
                            }
                        }
                    if (best > parm.m_fCorrThred)
                        (*found)[row].push_back({x0, y0, bestX, bestY, best});
                }
            }
        }
    });
    if (!allocated) {
        SendErrorMessage("Failed in memory assignment for CropBefore or CropAfter, buflen=%d", blockLength);
        return 0;
    }
    return 1;
}

void WvProcL2WCV::KeepVectors(const WvWCVSettings& parm, Scenes& scenes, const MatchRows& found, float gapHours)
{
    float* latitude = scenes.latitude.data();
    float* longitude = scenes.longitude.data();
    const int areaX = scenes.areaX, areaY = scenes.areaY;
    for (const std::vector<Match>& row : found)
        for (const Match& m : row) {
            const float originLon = GetData(longitude, scenes.window, areaX + m.x0, areaY + m.y0);
            const float originLat = GetData(latitude, scenes.window, areaX + m.x0, areaY + m.y0);
            const float targetLon = GetData(longitude, scenes.window, areaX + m.x, areaY + m.y);
            const float targetLat = GetData(latitude, scenes.window, areaX + m.x, areaY + m.y);
            const float dx = static_cast<float>(m.x - m.x0), dy = static_cast<float>(m.y - m.y0);
            // A shift of 3 and 4 pixels is 5 pixels or 2.5 km; over one hour that is 2.5 km/h, or
            // about 0.69 m/s.
            const float speed = std::sqrt(dx * dx + dy * dy) * kKilometresPerPixel / gapHours * kMetresPerSecondPerKmH;
            // Written as a negation so that NaN, from no shift over a gap of 0 hours, is dropped
            // as well. Both limits are exclusive.
            if (!(speed > parm.m_fMinVelocity && speed < parm.m_fMaxVelocity))
                continue;
            auto* vector = new WvDataWCV;
            vector->SetOrigin(originLon, originLat);
            vector->SetTarget(targetLon, targetLat);
            // The great-circle bearing of the record; the speed stays the
            // displacement's in pixels of the grid.
            vector->CalculateVector(gapHours);
            // Has to follow CalculateVector, so that this speed is the one that remains in the
            // record.
            vector->SetVelocity(speed);
            vector->SetCorrelation(static_cast<float>(m.similarity));
            // The list takes over the vector; ClearVectors deletes it.
            m_pVectors->AddTail(vector);
        }
}

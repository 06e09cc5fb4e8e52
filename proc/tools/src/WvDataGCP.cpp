/*
 * Fits affine transformations to pairs of control points by least squares and applies them to
 * positions. SetData comes first, then CalculateCoefficient, which fits one transformation from
 * the first coordinates to the second and another for the way back. Calculate and CalculateInv use
 * these stored fits and return 0 while the one they need is absent. CalculateError measures how
 * far a fitted position falls from the given one.
 */
#include "WvProc/WvDataGCP.h"

#include "WvParm/WvDataParmGCP.h"

#include <cmath>

namespace {

struct Entry {
    int id;
    const char* name;
};
constexpr Entry kMethods[] = {{0, "Nearest Neighbor"}};
constexpr Entry kOptions[] = {{0, "Affine"}};

template <size_t N>
const Entry* Find(const Entry (&list)[N], int id)
{
    for (const Entry& e : list)
        if (e.id == id)
            return &e;
    return nullptr;
}

template <size_t N>
int List(const Entry (&list)[N], CArray<CString>& names, CArray<int>& ids)
{
    names.RemoveAll();
    ids.RemoveAll();
    for (const Entry& e : list) {
        names.Add(e.name);
        ids.Add(e.id);
    }
    return 1;
}

// Without a fit, u and v are left as they were.
int Apply(const std::optional<WvDataGCP::Coefficients>& k, double x, double y, double& u, double& v)
{
    if (!k)
        return 0;
    WvDataGCP::Map(*k, x, y, u, v);
    return 1;
}

// Points on one line (or on one spot) leave the fit undetermined long before
// the normal matrix is exactly singular: the spread across the best line
// must be a visible share of the spread along it.
constexpr double kCollinear = 1e-10;

}  // namespace

WvDataGCP::WvDataGCP() = default;
WvDataGCP::~WvDataGCP() = default;

int WvDataGCP::SetData(WvDataParmGCP* points, int method, int option)
{
    // Only the pointer is kept, so the points must outlive the later fits. Coefficients from
    // earlier points stay in use until the next fit.
    m_pPoints = points;
    m_nMethod = method;
    m_nOption = option;
    return 1;
}

int WvDataGCP::CalculateCoefficient()
{
    if (m_nOption != 0) {
        m_strError = "Unknown transformation";
        return 0;
    }
    // Both directions: a model usable one way only is no model.
    return CalcCoefficientAffine() && CalcCoefficientAffineInv();
}

int WvDataGCP::CalcCoefficientAffine() { return Fit(false, m_forward); }
// Fitted anew with the two sides swapped, not by inverting the forward matrix. When the points do
// not match exactly, going there and back need not return to the start.
int WvDataGCP::CalcCoefficientAffineInv() { return Fit(true, m_inverse); }

int WvDataGCP::Fit(bool inverse, std::optional<Coefficients>& out)
{
    // Cleared before any check, so a failed fit cannot leave older coefficients behind.
    out.reset();
    const int n = m_pPoints ? m_pPoints->GetCount() : 0;
    if (n <= 2) {
        m_strError = "At least three control points are needed";
        m_nError = 1;
        return 0;
    }
    double sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0, su = 0, sw = 0, sxu = 0, syu = 0, sxw = 0, syw = 0;
    for (int i = 0; i < n; ++i) {
        const WvParmGCP& p = *m_pPoints->GetParameter(i);
        const double x = inverse ? p.x2 : p.x1, y = inverse ? p.y2 : p.y1;
        const double u = inverse ? p.x1 : p.x2, w = inverse ? p.y1 : p.y2;
        sx += x, sy += y, sxx += x * x, sxy += x * y, syy += y * y;
        su += u, sw += w, sxu += x * u, syu += y * u, sxw += x * w, syw += y * w;
    }
    // Spread of the input points about their centre: its smaller axis is
    // zero for points on a line.
    const double cxx = sxx - sx * sx / n, cyy = syy - sy * sy / n, cxy = sxy - sx * sy / n;
    const double spread = cxx + cyy;
    if (!(spread > 0) || (cxx * cyy - cxy * cxy) <= kCollinear * spread * spread) {
        m_strError = "The control points lie on one line";
        m_nError = 2;
        return 0;
    }
    // Normal equations for the unknowns in the order x factor, y factor, constant.
    const double m[3][3] = {{sxx, sxy, sx}, {sxy, syy, sy}, {sx, sy, static_cast<double>(n)}};
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (det == 0.0) {
        m_strError = "The control points lie on one line";
        m_nError = 2;
        return 0;
    }
    // Taking the indices cyclically modulo 3 gives each cofactor its sign, so no alternating
    // factor appears.
    double inv[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Cofactor of (c, r): the adjugate is the transposed cofactors.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inv[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    const double bu[3] = {sxu, syu, su}, bw[3] = {sxw, syw, sw};
    Coefficients k{};
    // The matrix depends only on the input points, so one inverse serves both outputs: k[0] to
    // k[2] for u, k[3] to k[5] for the second coordinate.
    for (int r = 0; r < 3; ++r) {
        k[r] = inv[r][0] * bu[0] + inv[r][1] * bu[1] + inv[r][2] * bu[2];
        k[3 + r] = inv[r][0] * bw[0] + inv[r][1] * bw[1] + inv[r][2] * bw[2];
    }
    out = k;
    m_strError.Empty();
    m_nError = 0;
    return 1;
}

int WvDataGCP::CalcAffine(double x, double y, double& u, double& v) { return Apply(m_forward, x, y, u, v); }

int WvDataGCP::CalcAffineInv(double x, double y, double& u, double& v) { return Apply(m_inverse, x, y, u, v); }

int WvDataGCP::Resampling(double x, double y, double& u, double& v)
{
    return m_nOption == 0 && ResamplingNearest(x, y, u, v);
}

// Nearest neighbour: the callers cut the position to whole pixels.
int WvDataGCP::ResamplingNearest(double x, double y, double& u, double& v)
{
    u = x;
    v = y;
    return 1;
}

int WvDataGCP::Calculate(double x, double y, double& u, double& v)
{
    // Passing u and v as both input and output works because the inputs are taken by value.
    return m_nOption == 0 && CalcAffine(x, y, u, v) && Resampling(u, v, u, v);
}

int WvDataGCP::CalculateInv(double x, double y, double& u, double& v)
{
    return m_nOption == 0 && CalcAffineInv(x, y, u, v) && Resampling(u, v, u, v);
}

int WvDataGCP::CalculateError(double x1, double y1, double x2, double y2, double& dx, double& dy, double& distance)
{
    double u, v;
    if (!Calculate(x1, y1, u, v))
        return 0;
    // Fitted minus given: offsets of 3 and 4 give a distance of 5.
    dx = u - x2;
    dy = v - y2;
    distance = std::sqrt(dx * dx + dy * dy);
    return 1;
}

int WvDataGCP::CalculateError(CArray<double>& dx, CArray<double>& dy, CArray<double>& distance)
{
    // Refits first, so the errors belong to the current points.
    if (!CalculateCoefficient())
        return 0;
    const int n = m_pPoints->GetCount();
    // The caller sizes the arrays; points beyond the shortest one are skipped and the result is
    // still 1.
    for (int i = 0; i < n && i < dx.GetSize() && i < dy.GetSize() && i < distance.GetSize(); ++i) {
        const WvParmGCP& p = *m_pPoints->GetParameter(i);
        CalculateError(p.x1, p.y1, p.x2, p.y2, dx[i], dy[i], distance[i]);
    }
    return 1;
}

int WvDataGCP::GetMethod(int& id, CString& name)
{
    // An unknown method returns 0 and leaves both outputs alone.
    const Entry* e = Find(kMethods, m_nMethod);
    if (e == nullptr)
        return 0;
    id = e->id;
    name = e->name;
    return 1;
}

int WvDataGCP::GetMethod(int& id)
{
    CString name;
    return GetMethod(id, name);
}

int WvDataGCP::GetOption(int& id, CString& name)
{
    // Unlike GetMethod, this sets the id and returns 1 even for an unknown option, leaving the
    // name unchanged; the overload with the id alone returns 0 in that case.
    id = m_nOption;
    if (const Entry* e = Find(kOptions, m_nOption))
        name = e->name;
    return 1;
}

int WvDataGCP::GetOption(int& id)
{
    id = m_nOption;
    return Find(kOptions, m_nOption) != nullptr;
}

int WvDataGCP::GetMethodList(CArray<CString>& names, CArray<int>& ids) { return List(kMethods, names, ids); }
int WvDataGCP::GetOptionList(CArray<CString>& names, CArray<int>& ids) { return List(kOptions, names, ids); }

int WvDataGCP::GetError(CString& text)
{
    // Returns the error code, not a success flag: 1 for too few points, 2 for points on one line,
    // 0 after a good fit.
    text = m_strError;
    return m_nError;
}

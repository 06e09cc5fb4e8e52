// An affine transformation between two image frames fitted by least squares
// to ground control points, in both directions, with each point's residual.
// The forward transformation maps the first frame of the points to the
// second; a coefficient set (a1, a2, a3, b1, b2, b3) maps (x, y) to
// (a1 x + a2 y + a3, b1 x + b2 y + b3).
#pragma once

#include "platform/afx.h"

#include <array>
#include <optional>

class WvDataParmGCP;

class WvDataGCP : public CObject {
public:
    using Coefficients = std::array<double, 6>;

    WvDataGCP();
    ~WvDataGCP() override;

    // The caller's points, which outlive the model. Returns 1.
    int SetData(WvDataParmGCP* points, int method, int option);
    // Fits both directions; 0 (with the reason in GetError) when the option
    // is unknown, or the points are fewer than three or all on one line.
    int CalculateCoefficient();
    // Forward (first to second frame) or inverse mapping, then resampling.
    int Calculate(double x, double y, double& u, double& v);
    int CalculateInv(double x, double y, double& u, double& v);
    // The residual of one point under the forward mapping.
    int CalculateError(double x1, double y1, double x2, double y2, double& dx, double& dy, double& distance);
    // Fits, then the residual of every point (the arrays sized by the caller).
    int CalculateError(CArray<double>& dx, CArray<double>& dy, CArray<double>& distance);

    int GetMethod(int& id, CString& name);
    int GetMethod(int& id);
    int GetOption(int& id, CString& name);
    int GetOption(int& id);
    int GetMethodList(CArray<CString>& names, CArray<int>& ids);
    int GetOptionList(CArray<CString>& names, CArray<int>& ids);
    int GetError(CString& text);

    // (x, y) through a coefficient set; the one formula of the model and of
    // the corrections' pixel loops.
    static void Map(const Coefficients& k, double x, double y, double& u, double& v)
    {
        u = k[0] * x + k[1] * y + k[2];
        v = k[3] * x + k[4] * y + k[5];
    }

    const std::optional<Coefficients>& GetForward() const { return m_forward; }
    const std::optional<Coefficients>& GetInverse() const { return m_inverse; }

protected:
    int CalcCoefficientAffine();
    int CalcCoefficientAffineInv();
    int CalcAffine(double x, double y, double& u, double& v);
    int CalcAffineInv(double x, double y, double& u, double& v);
    int Resampling(double x, double y, double& u, double& v);
    int ResamplingNearest(double x, double y, double& u, double& v);

private:
    // The least-squares fit from one frame of the points to the other.
    int Fit(bool inverse, std::optional<Coefficients>& out);

    int m_nMethod = 0;
    int m_nOption = 0;
    WvDataParmGCP* m_pPoints = nullptr;
    CString m_strError;
    int m_nError = 0;
    std::optional<Coefficients> m_forward;
    std::optional<Coefficients> m_inverse;
};

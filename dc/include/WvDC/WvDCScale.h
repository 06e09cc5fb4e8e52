// The colour bar of an image: the gradient as a horizontal strip with the
// values of its first, middle and last pegs written under it.
#pragma once

#include "WvDC/WvMemDC.h"

class CGradient;

class WvDCScale : public WvMemDC {
public:
    WvDCScale(CDC* target, const CRect* rect, BOOL logScale);
    ~WvDCScale() override;

    // Not owned.
    void SetGradient(CGradient* gradient) { m_gradient = gradient; }
    void Draw();

protected:
    void DrawGradient();
    void DrawPegs();
    void DrawPeg(CPoint at, COLORREF, int, CString text);
    // Left, right or centred on x for a text that wide.
    UINT LabelAlign(int x, int textWidth) const;
    int PointFromPos(float position) const;
    // The stagger level of a peg's label: consecutive pegs within 10
    // pixels, modulo 2.
    int GetPegIndent(int index) const;

private:
    int m_marginX = 5;
    int m_marginY = 5;
    CGradient* m_gradient = nullptr;
    int m_barHeight;
    BOOL m_logScale;
};

// The north arrow over an image: a round rose with N, E, S and W turned to
// the image's north. Every pixel outside the outer disc keeps the key
// colour kCompassKey, so a transparent copy with that key shows the disc.
#pragma once

#include "WvDC/WvMemDC.h"

#include <vector>

constexpr COLORREF kCompassKey = 0x795063;

class WvDCCompass : public WvMemDC {
public:
    WvDCCompass(CDC* target, const CRect* rect);
    ~WvDCCompass() override;

    // Degrees clockwise from up.
    void SetDirection(float degrees) { m_direction = degrees; }
    void SetShape(int shape) { m_shape = shape; }
    // Shape 1 has the needle.
    int DrawCompass();

protected:
    int DrawShape1();
    int DrawShape2();

private:
    // The disc, the letters and the cross, in the inner disc's colour;
    // returns which pixels the outer disc left in the key colour.
    std::vector<bool> DrawRose(COLORREF inner);
    std::vector<bool> KeyPixels();
    void RestoreKey(const std::vector<bool>& key);
    // The point at angle degrees and radius from the centre.
    CPoint OnCircle(float degrees, double radius) const;

    float m_direction = 1.0f;
    int m_shape = 1;
};

// The platform's pen styles as the tests know them, written out apart from
// the painter: on/off runs of a thin line, repeating.
#pragma once

#include <array>
#include <vector>

namespace dashruns {

// Whether pixel n from a thin line's start is drawn in pen style 0 to 4.
inline bool DashOn(int style, int n)
{
    static const std::array<std::vector<int>, 5> kRuns = {
        std::vector<int>{1}, {18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
    const std::vector<int>& r = kRuns[static_cast<size_t>(style)];
    int period = 0;
    for (int v : r)
        period += v;
    int at = n % period;
    for (size_t i = 0; i < r.size(); ++i) {
        if (at < r[i])
            return i % 2 == 0;
        at -= r[i];
    }
    return false;
}

}  // namespace dashruns

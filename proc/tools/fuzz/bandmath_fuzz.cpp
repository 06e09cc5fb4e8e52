// Feeds the band-math normalisation and parser any text, with bands A to D
// bound (the others null, so that a read of one crashes), and runs what
// compiles over one block of pixels that hold the no-data value, zero,
// negative, huge and NaN values.
#include "WvProc/WvDataBandMath.h"

#include "BandMathParser.h"
#include "BandMathProgram.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int kBlock = wvproc::BandMathProgram::kBlock;
    static std::vector<float> band = [] {
        const float values[] = {-999.0f, 0.0f, 1.0f, -1.0f, 0.5f, 41.5f, 3e38f, -3e38f, 1e-38f,
                                std::numeric_limits<float>::quiet_NaN()};
        std::vector<float> v(kBlock);
        for (int k = 0; k < kBlock; ++k)
            v[k] = values[k % 10] * static_cast<float>(1 + k / 10);
        return v;
    }();
    const float* bands[10] = {nullptr, band.data(), band.data(), band.data(), band.data()};
    const int bound = 0x1e;  // A to D

    CString text(std::string(reinterpret_cast<const char*>(data), size));
    WvDataBandMath::StripEquation(text);
    for (const CString& expression : {CString(std::string(reinterpret_cast<const char*>(data), size)), text}) {
        wvproc::BandMathProgram program;
        wvproc::BandMathParser parser(expression, bound, program);
        if (!parser.Compile()) {
            if (parser.ErrorPos() < 1 || parser.ErrorPos() > expression.GetLength() + 1)
                std::abort();
            continue;
        }
        if (program.StackDepth() < 1)
            std::abort();
        std::vector<double> stack(static_cast<size_t>(program.StackDepth()) * kBlock);
        std::vector<float> out(kBlock);
        program.Run(bands, 0, kBlock, -999.0f, stack.data(), out.data());
        for (float v : out)
            if (!std::isfinite(v))
                std::abort();
    }
    return 0;
}

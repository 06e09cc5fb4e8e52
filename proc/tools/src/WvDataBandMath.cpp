/*
 * Evaluates a text formula pixel by pixel over up to nine float bands and writes the result to an
 * output band. The setters only store the formula, the band pointers, the pixel count and the
 * no-data value, so they must be called first. Calculate then tidies the formula if asked,
 * compiles it into a program and runs that over chunks of pixels. When it returns 0, the reason is
 * in m_strError.
 */
#include "WvProc/WvDataBandMath.h"

#include "BandMathParser.h"
#include "BandMathProgram.h"

#include "WvProc/WvPixelLoop.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

WvDataBandMath::WvDataBandMath() = default;
WvDataBandMath::~WvDataBandMath() = default;

CString WvDataBandMath::StrChar(unsigned char c)
{
    CString text;
    if (c != 0)
        text.Format("%c", c);
    return text;
}

int WvDataBandMath::SetFunctBand(int index, float* data)
{
    if (index < 1 || index > 9)
        return 0;
    m_pBand[index] = data;
    return 1;
}

int WvDataBandMath::SetOutBand(int count, float* output, float noData)
{
    m_nCount = count;
    m_pBand[kOutSlot] = output;
    m_fNoData = noData;
    return 1;
}

int WvDataBandMath::SetEquation(CString equation)
{
    m_strEquation = equation;
    return 1;
}

int WvDataBandMath::Calculate(int normalise)
{
    if (m_strEquation.IsEmpty())
        return 1;
    m_strError.Empty();
    // Rewrites the stored formula itself, so an error position counts in the tidied text.
    if (normalise)
        StripEquation(m_strEquation);

    // Bit k stands for band k: with bands 1 and 3 set the mask is 2 + 8 = 10.
    int bound = 0;
    for (int k = 1; k <= 9; ++k)
        if (m_pBand[k] != nullptr)
            bound |= 1 << k;
    wvproc::BandMathProgram program;
    wvproc::BandMathParser parser(m_strEquation, bound, program);
    if (!parser.Compile()) {
        m_nErrorPos = parser.ErrorPos();
        m_strError.Format(" Error found on position %d", m_nErrorPos);
        const std::string name = wvproc::BandMathParser::UnknownName(m_strEquation.str());
        if (!name.empty())
            m_strError += CString(": unknown name \"") + name.c_str() + "\" (variables are written <A> to <H>)";
        return 0;
    }
    m_nErrorPos = 0;
    // Tested after the compile, so a count of 0 still reports errors in the formula.
    if (m_nCount <= 0)
        return 1;
    if (m_pBand[kOutSlot] == nullptr) {
        m_strError = "System Error: no output band";
        return 0;
    }

    constexpr int kBlock = wvproc::BandMathProgram::kBlock;
    const size_t stackSize = static_cast<size_t>(program.StackDepth()) * kBlock;
    std::atomic<bool> outOfMemory{false};
    float* const out = m_pBand[kOutSlot];
    const bool finished = wvproc::ForEachPixelChunk(m_nCount, [&](int64_t begin, int64_t end) {
        // Each chunk owns its stack; chunks share only the flag and the output, where each fills
        // its own range.
        std::vector<double> stack;
        try {
            stack.resize(stackSize);
        } catch (const std::bad_alloc&) {
            outOfMemory.store(true, std::memory_order_relaxed);
            return;
        }
        for (int64_t b = begin; b < end; b += kBlock) {
            const int count = static_cast<int>(std::min<int64_t>(kBlock, end - b));
            program.Run(m_pBand, b, count, m_fNoData, stack.data(), out + b);
        }
    });
    if (outOfMemory.load()) {
        m_strError = "System Error: out of memory";
        return 0;
    }
    if (!finished) {
        m_strError = "System Error: stopped";
        return 0;
    }
    return 1;
}

// Evaluates an arithmetic expression over up to eight float bands, pixel by
// pixel, into one float band, carrying a no-data value through. The bands
// are the tokens "<A>" to "<H>"; the grammar and the no-data rules are in
// src/BandMathParser.h and src/BandMathProgram.h.
//
// The expression is compiled once, then run over the image in blocks on
// every core. A text that does not compile writes nothing. The object holds
// no state shared with any other, so evaluators in different threads run
// at once; one evaluator is used by one thread at a time.
//
//   WvDataBandMath math;
//   math.SetFunctBand(1, red); math.SetFunctBand(2, nir);
//   math.SetOutBand(count, out, -999.0f);
//   math.SetEquation("(<B>-<A>)/(<B>+<A>)");
//   if (!math.Calculate(1)) show(math.GetErrorText());
#pragma once

#include "platform/cstring.h"

class WvDataBandMath {
public:
    WvDataBandMath();
    virtual ~WvDataBandMath();
    WvDataBandMath(const WvDataBandMath&) = delete;
    WvDataBandMath& operator=(const WvDataBandMath&) = delete;

    // Binds band 1 to 9 (letters A to I; the grammar reaches A to H) to a
    // buffer of the caller's holding GetDataCount() values; 0 for any other
    // index.
    int SetFunctBand(int index, float* data);
    // The pixel count, the caller's output buffer and the no-data value; 1.
    int SetOutBand(int count, float* output, float noData);
    int SetEquation(CString equation);
    // After an evaluation with normalisation, the normalised text.
    CString GetEquation() const { return m_strEquation; }

    // Evaluates the equation, normalised first when `normalise` is nonzero.
    // 1 on success (an empty equation succeeds at once and writes nothing);
    // 0 with the error text and the 1-based error position otherwise.
    int Calculate(int normalise);

    CString GetErrorText() const { return m_strError; }
    // 0 when the last evaluation succeeded.
    int GetErrorPos() const { return m_nErrorPos; }
    float* GetOutput() const { return m_pBand[kOutSlot]; }
    int GetDataCount() const { return m_nCount; }

    // The normalisation: blanks removed, "," to ".", brackets and braces to
    // parentheses, factors of one and redundant parentheses dropped where
    // that cannot change the value.
    static void StripEquation(CString& text);
    // The one-character text of c ("%c"); StrChar(0), the end marker, is
    // the empty text.
    static CString StrChar(unsigned char c);

private:
    static constexpr int kOutSlot = 0;  // slots 1..9 are the input bands

    int m_nCount = 0;
    float* m_pBand[10] = {};
    float m_fNoData = -999.0f;
    int m_nErrorPos = 0;
    CString m_strEquation;
    CString m_strError;
};

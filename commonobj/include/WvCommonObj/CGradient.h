// A colour scale: pegs (a colour at a position 0..1 with a data value)
// between a start colour and an end colour, one of ten interpolation
// methods, an optional quantization and a data-value range.
//
// Undefined cases are given these results:
// - a quantization of 0 or below (not only -1) leaves positions as they are;
// - ColourFromPosition with a method outside 0..9 gives black (0), and
//   MakeEntries leaves the table as it is;
// - the HSL methods on a segment of zero length give c1, as linear does;
// - SetUniform with one peg puts it at position 0;
// - a copy made by the copy constructor takes the source's value range
//   (the assignment keeps the target's own);
// - a position that is not a number is clamped to 0;
// - loading a damaged archive throws and leaves the gradient as it was.
// A peg index outside the array (SetPeg, RemovePeg, GetPeg, IndexFromPos
// without pegs) throws CInvalidArgException*.
//
// Serialised form, little-endian, no padding: background, start and end
// colours (u32 each), use-background flag, quantization, method and peg
// count n (i32 each), then n times colour (u32) and position (f32).
#pragma once

#include <platform/carchive.h>
#include <platform/carray.h>
#include <platform/cobject.h>
#include <platform/wingdi.h>
#include <platform/wintypes.h>

class CPeg : public CObject
{
    DECLARE_SERIAL(CPeg)
public:
    CPeg();  // a new id, black at position 0 with value 0
    CPeg(const CPeg& other);
    CPeg& operator=(const CPeg& other);

    // Ids come from one process-wide counter (safe from any thread); they
    // keep track of a peg while the pegs are re-sorted.
    UINT GetID() const { return m_id; }
    // Colour and position; loading gives the peg a new id.
    void Serialize(CArchive& ar) override;

    COLORREF colour = 0;
    float position = 0.0f;
    float value = 0.0f;

private:
    static UINT NextId();
    UINT m_id;
};

class CGradient : public CObject
{
    DECLARE_SERIAL(CGradient)
public:
    enum InterpolationMethod : int32_t
    {
        Linear = 0,
        FlatStart = 1,
        FlatMid = 2,
        FlatEnd = 3,
        Cosine = 4,
        HSLClockwise = 5,
        HSLAntiClockwise = 6,
        HSLShortest = 7,
        HSLLongest = 8,
        Reverse = 9,
    };
    // Peg indexes of the fixed pegs in GetPeg and SetPeg.
    enum : int
    {
        kStartPeg = -3,
        kEndPeg = -2,
        kBackgroundPeg = -4,
    };

    CGradient();
    CGradient(const CGradient& source);
    CGradient& operator=(const CGradient& source);
    void Copy(const CGradient* source);

    void SetStartPegColour(COLORREF colour) { m_start.colour = colour; }
    COLORREF GetStartPegColour() const { return m_start.colour; }
    void SetEndPegColour(COLORREF colour) { m_end.colour = colour; }
    COLORREF GetEndPegColour() const { return m_end.colour; }
    void SetBackgroundColour(COLORREF colour) { m_background.colour = colour; }
    COLORREF GetBackgroundColour() const { return m_background.colour; }
    void SetUseBackground(BOOL use) { m_useBackground = use; }
    BOOL GetUseBackground() const { return m_useBackground; }

    // Position clamped to 0..1; a value of 0 becomes the range's value at
    // that position. Returns the new peg's index after sorting.
    int AddPeg(COLORREF colour, float position, float value);
    int AddPeg(CPeg peg);
    // kStartPeg, kEndPeg, kBackgroundPeg set that colour and return -1;
    // otherwise the peg moves, takes the range's value at its new position
    // and its new index is returned.
    int SetPeg(int index, COLORREF colour, float position);
    int SetPeg(int index, CPeg peg);
    void RemovePeg(int index);
    // index >= 0 a peg, kStartPeg, kEndPeg, any other negative the background.
    const CPeg GetPeg(int index) const;
    int GetPegCount() const { return static_cast<int>(m_pegs.GetSize()); }
    // -3 below the first peg, -1 above the last, else the segment's first peg.
    int IndexFromPos(float position) const;

    void SetInterpolationMethod(InterpolationMethod method) { m_method = method; }
    InterpolationMethod GetInterpolationMethod() const { return m_method; }
    void SetQuantization(int quantization) { m_quantization = quantization; }
    int GetQuantization() const { return m_quantization; }

    COLORREF ColourFromPosition(float position) const;
    void MakeEntries(RGBTRIPLE* entries, int count) const;
    void Make8BitPalette(RGBTRIPLE* entries) const { MakeEntries(entries, 256); }
    void MakePalette(CPalette* palette) const;

    void SetMinMax(float minimum, float maximum);
    float GetMinValue() const { return m_minValue; }
    float GetMaxValue() const { return m_maxValue; }
    float CalcValue(float position) const { return m_minValue + (m_maxValue - m_minValue) * position; }
    void ConvertValues(float factor, float addend);
    void SetUniform();
    void SetLogScale();

    void Serialize(CArchive& ar) override;

    using InterpolateProc = COLORREF (*)(COLORREF c1, COLORREF c2, float p, float a, float b);

protected:
    void SortPegs();
    InterpolateProc GetInterpolationProc() const;

    // c1 is the colour at the segment start a, c2 at its end b, p the
    // position asked for.
    static COLORREF InterpolateLinear(COLORREF c1, COLORREF c2, float p, float a, float b);
    static COLORREF InterpolateFlatStart(COLORREF c1, COLORREF c2, float p, float a, float b);
    static COLORREF InterpolateFlatMid(COLORREF c1, COLORREF c2, float p, float a, float b);
    static COLORREF InterpolateFlatEnd(COLORREF c1, COLORREF c2, float p, float a, float b);
    static COLORREF InterpolateCosine(COLORREF c1, COLORREF c2, float p, float a, float b);
    static COLORREF InterpolateHSLClockwise(COLORREF c1, COLORREF c2, float p, float a, float b);
    static COLORREF InterpolateHSLAntiClockwise(COLORREF c1, COLORREF c2, float p, float a, float b);
    static COLORREF InterpolateHSLShortest(COLORREF c1, COLORREF c2, float p, float a, float b);
    static COLORREF InterpolateHSLLongest(COLORREF c1, COLORREF c2, float p, float a, float b);
    static COLORREF InterpolateReverse(COLORREF c1, COLORREF c2, float p, float a, float b);

private:
    float Quantize(float position) const;
    // The colour of x from the pegs; `firstEnd` is where the segment before
    // the first peg ends.
    COLORREF PegColour(InterpolateProc f, float x, float firstEnd) const;
    void CheckIndex(int index) const;
    int IndexFromId(UINT id) const;
    void QuickSort(int first, int last);
    void InsertSort(int first, int last);
    int Partition(int first, int last);
    void CopyColours(const CGradient& source);

    CArray<CPeg, CPeg&> m_pegs;
    CPeg m_start;
    CPeg m_end;
    CPeg m_background;
    BOOL m_useBackground = FALSE;
    int32_t m_quantization = -1;
    InterpolationMethod m_method = Cosine;
    float m_minValue = 0.0f;
    float m_maxValue = 0.0f;
};

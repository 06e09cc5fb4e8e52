/*
 * Holds a gradient as a list of pegs sorted by position, with separate start, end and background
 * colours and a value range. Changes to pegs go through AddPeg and SetPeg, which clamp the
 * position, set the value, sort the list and then find the peg again by its id, because sorting
 * moves it. The value range only labels the pegs; positions stay in 0..1 whatever the range is.
 * Serialize stores colours, positions and settings, but neither the range nor the peg values.
 */
#include "WvCommonObj/CGradient.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>
#include <vector>

namespace {

float ClampPosition(float position)
{
    // std::clamp would hand a NaN back unchanged, and a NaN cannot be ordered by the sort.
    if (std::isnan(position))
        return 0.0f;
    return std::clamp(position, 0.0f, 1.0f);
}

}  // namespace

// ---- CPeg ----

IMPLEMENT_SERIAL(CPeg, CObject, 1)

UINT CPeg::NextId()
{
    // Atomic, so pegs made on different threads still get different ids; relaxed order is enough
    // because only uniqueness counts.
    static std::atomic<UINT> s_next{0};
    return s_next.fetch_add(1, std::memory_order_relaxed);
}

CPeg::CPeg() : m_id(NextId()) {}

// A copy keeps the id. AddPeg depends on this: it looks up the stored copy with the id of its
// local peg.
CPeg::CPeg(const CPeg& other)
    : CObject(other), colour(other.colour), position(other.position), value(other.value), m_id(other.m_id)
{
}

CPeg& CPeg::operator=(const CPeg& other)
{
    colour = other.colour;
    position = other.position;
    value = other.value;
    m_id = other.m_id;
    return *this;
}

void CPeg::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<uint32_t>(colour) << position;
    } else {
        ar >> colour >> position;
        // Ids are not archived, so a loaded peg takes a fresh one instead of passing for the peg
        // it overwrote.
        m_id = NextId();
    }
}

// ---- CGradient: construction and copies ----

IMPLEMENT_SERIAL(CGradient, CObject, 1)

CGradient::CGradient()
{
    m_end.colour = 0xFFFFFF;
    m_end.position = 1.0f;
}

CGradient::CGradient(const CGradient& source)
    : CObject(source), m_minValue(source.m_minValue), m_maxValue(source.m_maxValue)
{
    CopyColours(source);
}

// Unlike the copy constructor and Copy, assignment leaves this gradient's value range alone; the
// pegs arrive with the source's values.
CGradient& CGradient::operator=(const CGradient& source)
{
    if (this != &source)
        CopyColours(source);
    return *this;
}

void CGradient::Copy(const CGradient* source)
{
    // The peg values recomputed here are replaced by the source's in CopyColours; they last only
    // when a gradient is copied onto itself.
    SetMinMax(source->m_minValue, source->m_maxValue);
    if (source != this)
        CopyColours(*source);
}

void CGradient::CopyColours(const CGradient& source)
{
    m_pegs.Copy(source.m_pegs);
    m_start = source.m_start;
    m_end = source.m_end;
    m_background = source.m_background;
    m_useBackground = source.m_useBackground;
    m_quantization = source.m_quantization;
    m_method = source.m_method;
}

// ---- pegs ----

void CGradient::CheckIndex(int index) const
{
    // Thrown as a pointer, the MFC way, so handlers must catch CInvalidArgException*.
    if (index < 0 || index >= GetPegCount())
        throw new CInvalidArgException();
}

int CGradient::AddPeg(COLORREF colour, float position, float value)
{
    CPeg peg;
    peg.colour = colour;
    peg.position = ClampPosition(position);
    // A value of 0 counts as not given and is derived from the position: with a range of 20..60,
    // position 0.25 gives 30.
    if (value == 0.0f)
        value = m_minValue == m_maxValue ? m_maxValue : m_minValue + peg.position * (m_maxValue - m_minValue);
    peg.value = value;
    m_pegs.Add(peg);
    SortPegs();
    return IndexFromId(peg.GetID());
}

int CGradient::AddPeg(CPeg peg) { return AddPeg(peg.colour, peg.position, peg.value); }

// Returns the peg's index after sorting. For the start, end and background pegs only the colour
// changes, the position is ignored and -1 is the normal result; other negative indices throw.
int CGradient::SetPeg(int index, COLORREF colour, float position)
{
    position = ClampPosition(position);
    switch (index) {
    case kStartPeg:
        m_start.colour = colour;
        return -1;
    case kEndPeg:
        m_end.colour = colour;
        return -1;
    case kBackgroundPeg:
        m_background.colour = colour;
        return -1;
    default:
        break;
    }
    CheckIndex(index);
    CPeg& peg = m_pegs[index];
    peg.colour = colour;
    peg.position = position;
    peg.value = CalcValue(position);
    // Take the id before sorting: afterwards the reference may name a slot that holds another peg.
    const UINT id = peg.GetID();
    SortPegs();
    return IndexFromId(id);
}

int CGradient::SetPeg(int index, CPeg peg) { return SetPeg(index, peg.colour, peg.position); }

void CGradient::RemovePeg(int index)
{
    CheckIndex(index);
    m_pegs.RemoveAt(index);
}

const CPeg CGradient::GetPeg(int index) const
{
    if (index >= 0) {
        CheckIndex(index);
        return m_pegs[index];
    }
    if (index == kStartPeg)
        return m_start;
    if (index == kEndPeg)
        return m_end;
    return m_background;
}

// Index of the segment's left peg. With pegs at 0.2, 0.5 and 0.9, position 0.5 gives 0 (a shared
// peg belongs to the earlier segment), 0.1 gives -3 and 0.95 gives -1. An empty list throws.
int CGradient::IndexFromPos(float position) const
{
    if (GetPegCount() == 0)
        throw new CInvalidArgException();
    if (position < m_pegs[0].position)
        return -3;
    for (int i = 0; i + 1 < GetPegCount(); ++i)
        if (m_pegs[i].position <= position && position <= m_pegs[i + 1].position)
            return i;
    return -1;
}

int CGradient::IndexFromId(UINT id) const
{
    for (int i = 0; i < GetPegCount(); ++i)
        if (m_pegs[i].GetID() == id)
            return i;
    return -1;
}

// ---- sorting: quicksort by position, insertion sort for short ranges ----

void CGradient::SortPegs()
{
    if (GetPegCount() > 1)
        QuickSort(0, GetPegCount() - 1);
}

void CGradient::QuickSort(int first, int last)
{
    // Ranges of up to 13 pegs are left to InsertSort.
    while (last - first > 12) {
        const int pivot = Partition(first, last);
        // Recursing into the smaller part and looping on the larger keeps the stack depth
        // logarithmic even for bad splits.
        if (pivot - first < last - pivot) {
            QuickSort(first, pivot - 1);
            first = pivot + 1;
        } else {
            QuickSort(pivot + 1, last);
            last = pivot - 1;
        }
    }
    InsertSort(first, last);
}

void CGradient::InsertSort(int first, int last)
{
    for (int i = first + 1; i <= last; ++i) {
        CPeg moving = m_pegs[i];
        int j = i - 1;
        // The strict comparison keeps pegs at equal positions in their order within this range.
        for (; j >= first && m_pegs[j].position > moving.position; --j)
            m_pegs[j + 1] = m_pegs[j];
        m_pegs[j + 1] = moving;
    }
}

// The middle peg is the pivot; it ends where the returned index says, with
// smaller positions before it. Stays inside [first, last] even when
// positions do not compare (a loaded NaN).
int CGradient::Partition(int first, int last)
{
    // A middle pivot splits an already sorted list evenly, the usual case after one peg was added.
    std::swap(m_pegs[first + (last - first) / 2], m_pegs[last]);
    const float pivot = m_pegs[last].position;
    int store = first;
    for (int i = first; i < last; ++i)
        if (m_pegs[i].position < pivot)
            std::swap(m_pegs[i], m_pegs[store++]);
    std::swap(m_pegs[store], m_pegs[last]);
    return store;
}

// ---- value range ----

void CGradient::SetMinMax(float minimum, float maximum)
{
    m_minValue = minimum;
    m_maxValue = maximum;
    // Replaces every peg's value by the one for its position, including values passed explicitly
    // to AddPeg.
    for (int i = 0; i < GetPegCount(); ++i)
        m_pegs[i].value = CalcValue(m_pegs[i].position);
}

// Maps the values themselves rather than recomputing them from positions, so explicit values
// survive: factor 2 and addend 5 turn 0..10 into 5..25.
void CGradient::ConvertValues(float factor, float addend)
{
    m_minValue = m_minValue * factor + addend;
    m_maxValue = m_maxValue * factor + addend;
    for (int i = 0; i < GetPegCount(); ++i)
        m_pegs[i].value = factor * m_pegs[i].value + addend;
}

void CGradient::SetUniform()
{
    const int n = GetPegCount();
    // Five pegs land on 0, 0.25, 0.5, 0.75 and 1; a single peg goes to 0 without a division by
    // zero.
    const float step = n > 1 ? 1.0f / static_cast<float>(n - 1) : 0.0f;
    for (int i = 0; i < n; ++i) {
        m_pegs[i].position = static_cast<float>(i) * step;
        m_pegs[i].value = m_pegs[i].position * (m_maxValue - m_minValue) + m_minValue;
    }
    SortPegs();
}

void CGradient::SetLogScale()
{
    const float positions[3] = {0.01f, 0.1f, 1.0f};
    // Sample the colours before the pegs are removed, since ColourFromPosition reads those pegs.
    COLORREF colours[3];
    for (int k = 0; k < 3; ++k)
        colours[k] = ColourFromPosition(positions[k]);
    m_pegs.RemoveAll();
    for (int k = 0; k < 3; ++k)
        AddPeg(colours[k], positions[k], m_minValue + positions[k] * (m_maxValue - m_minValue));
    SortPegs();
}

// ---- archive ----

void CGradient::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Field order and 32-bit widths are the archive format; the reading branch below must
        // match them.
        ar << static_cast<uint32_t>(m_background.colour) << static_cast<uint32_t>(m_start.colour)
           << static_cast<uint32_t>(m_end.colour) << static_cast<int32_t>(m_useBackground) << m_quantization
           << static_cast<int32_t>(m_method) << static_cast<int32_t>(GetPegCount());
        for (int i = 0; i < GetPegCount(); ++i)
            m_pegs[i].Serialize(ar);
        return;
    }
    // Everything is read into locals first, so an exception on a short or damaged archive leaves
    // the gradient unchanged.
    uint32_t background, start, end;
    int32_t useBackground, quantization, method, count;
    ar >> background >> start >> end >> useBackground >> quantization >> method >> count;
    if (count < 0)
        throw new CArchiveException(CArchiveException::badIndex, ar.GetFile()->GetFilePath());
    // Pegs grow with the bytes actually read, so a damaged count cannot
    // ask for more memory than the archive holds.
    std::vector<CPeg> pegs;
    for (int32_t i = 0; i < count; ++i) {
        CPeg peg;
        peg.Serialize(ar);
        pegs.push_back(peg);
    }
    m_background.colour = background;
    m_start.colour = start;
    m_end.colour = end;
    m_useBackground = useBackground;
    m_quantization = quantization;
    // The method is taken unchecked; GetInterpolationProc returns null for a number outside its
    // table.
    m_method = static_cast<InterpolationMethod>(method);
    m_pegs.RemoveAll();
    for (CPeg& peg : pegs)
        m_pegs.Add(peg);
}

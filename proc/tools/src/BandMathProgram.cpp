/*
 * Keeps an expression as postfix instructions and evaluates it over blocks of pixels. Emit appends
 * code and tracks the stack depth, folding a band or constant just pushed into the binary operator
 * that follows. Run walks the code once, each instruction sweeping count pixels in slots of kBlock
 * doubles; operators go through Binary, functions through the table kSweeps. The caller emits a
 * whole expression first, then gives Run a stack of StackDepth() slots.
 */
#include "BandMathProgram.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace wvproc {

namespace {

// N is a float, so a double that merely rounds to N counts as N too.
inline bool IsNoData(double v, float noData) { return static_cast<float>(v) == noData; }

constexpr double kRadian = 0.017453292519943295;

// One function of the language; f is a constant wherever this is inlined.
[[gnu::always_inline]] inline double Apply(int f, double x, double n)
{
    switch (f) {
    case BM_PI: return 3.141592653589793;
    case BM_ABS: return std::fabs(x);
    case BM_SQRT: return x < 0 ? n : std::sqrt(x);
    case BM_SINH: return std::sinh(x);
    case BM_COSH: return std::cosh(x);
    case BM_TANH: return std::tanh(x);
    case BM_ATAN: return std::atan(x);
    case BM_LN: return x <= 0 ? n : std::log(x);
    case BM_LOG: return x <= 0 ? n : std::log10(x);
    case BM_EXP: return x > 41 ? n : std::exp(x);
    case BM_SIN: return std::sin(x);
    case BM_COS: return std::cos(x);
    case BM_TAN: return std::cos(x) == 0 ? n : std::tan(x);
    case BM_COT: {
        const double s = std::sin(x);
        return s == 0 ? n : std::cos(x) / s;
    }
    case BM_ASIN: return std::fabs(x) > 1 ? n : std::asin(x);
    case BM_ACOS: return std::fabs(x) > 1 ? n : std::acos(x);
    case BM_INT: return std::trunc(x);
    case BM_RAD: return x * kRadian;
    case BM_DEG: return x / kRadian;
    case BM_SIGN: return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
    case BM_ASINH: return std::asinh(x);
    case BM_ACOSH: return x < 1 ? n : std::acosh(x);
    case BM_ATANH: return std::fabs(x) >= 1 ? n : std::atanh(x);
    default: return n;
    }
}

using Sweep = void (*)(double*, int, float);

// F is a template argument, so the switch in Apply can be settled at compile time. N is tested
// first: a missing x reaches no formula, and even PI of N is N.
template <int F>
void SweepFunction(double* x, int count, float noData)
{
    const double n = noData;
    for (int k = 0; k < count; ++k)
        x[k] = IsNoData(x[k], noData) ? n : Apply(F, x[k], n);
}

template <size_t... F>
constexpr std::array<Sweep, sizeof...(F)> MakeSweeps(std::index_sequence<F...>)
{
    // One sweep for each number from 0 up, so the index equals the enum value. The bound follows
    // BM_ATANH; a function numbered after it needs the bound moved.
    return {&SweepFunction<static_cast<int>(F)>...};
}

// Indexed by function number; 0 is never emitted.
constexpr auto kSweeps = MakeSweeps(std::make_index_sequence<BM_ATANH + 1>());

// Without branches, so that the simple operators are vectorised: the
// result is computed everywhere and then replaced where an operand is N.
template <class Right, class Combine>
void SweepBinary(double* a, Right b, int count, float noData, Combine combine)
{
    const double n = noData;
    for (int k = 0; k < count; ++k) {
        // The array a is both left operand and destination, so x and y are read before the store.
        // The combiner also runs on missing operands and must accept them.
        const double x = a[k], y = b[k];
        const int missing = static_cast<int>(IsNoData(x, noData)) | static_cast<int>(IsNoData(y, noData));
        const double r = combine(x, y, n);
        a[k] = missing ? n : r;
    }
}

// A constant right operand, read like an array.
struct Constant {
    double value;
    double operator[](int) const { return value; }
};

double Power(double a, double b, double n)
{
    // A base of 0 or less needs a whole exponent beyond 1 in size: (-2)^2 = 4 and (-2)^-3 =
    // -0.125, but (-2)^1, (-2)^0.5, 0^0 and 0^-2 give N.
    if (a <= 0 && (std::fabs(b) <= 1 || b != std::trunc(b) || (a == 0 && b < 0)))
        return n;
    return std::pow(a, b);
}

}  // namespace

template <class Combine>
void BandMathProgram::Binary(const Instruction& in, double*& top, const float* const bands[10], int64_t begin,
                             int count, float noData, Combine combine)
{
    switch (in.right) {
    case Operand::Stack:
        // The right operand is on top, the left one slot below. The result replaces the left, and
        // the pop leaves it on top; the other two cases pop nothing, as their operand was not
        // pushed.
        SweepBinary(top - kBlock, static_cast<const double*>(top), count, noData, combine);
        top -= kBlock;
        break;
    case Operand::Band:
        SweepBinary(top, bands[in.arg] + begin, count, noData, combine);
        break;
    case Operand::Const:
        SweepBinary(top, Constant{in.value}, count, noData, combine);
        break;
    }
}

void BandMathProgram::Clear()
{
    m_code.clear();
    m_nDepth = m_nMaxDepth = 0;
}

void BandMathProgram::Emit(Op op, uint8_t arg, double value)
{
    const bool binary = op == Op::Add || op == Op::Sub || op == Op::Mul || op == Op::Div || op == Op::Pow;
    // Only a plain push can be folded: "<A>*2+<B>" becomes Band A, Mul with constant 2, Add with
    // band B. In "<A>^-1" the last instruction is Neg, so Pow reads the stack.
    if (binary && !m_code.empty() && (m_code.back().op == Op::Band || m_code.back().op == Op::Const)) {
        // The right operand was just pushed: read it in place instead.
        Instruction& last = m_code.back();
        last = {op, last.arg, last.op == Op::Band ? Operand::Band : Operand::Const, last.value};
        // Takes back the slot the push had counted, but the maximum keeps it: "<A>*2" reports
        // depth 2 although Run fills one slot.
        --m_nDepth;
        return;
    }
    m_code.push_back({op, arg, Operand::Stack, value});
    switch (op) {
    case Op::Const:
    case Op::Band:
        m_nMaxDepth = std::max(m_nMaxDepth, ++m_nDepth);
        break;
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
    case Op::Pow:
        --m_nDepth;
        break;
    case Op::Neg:
    case Op::Func:
        break;
    }
}

void BandMathProgram::Run(const float* const bands[10], int64_t begin, int count, float noData, double* stack,
                          float* out) const
{
    const double n = noData;
    // Starts one slot below the stack so that the first push lands on slot 0; the code must
    // therefore begin with a push.
    double* top = stack - kBlock;  // the slot of the value on top
    for (const Instruction& in : m_code) {
        switch (in.op) {
        case Op::Const:
            top += kBlock;
            std::fill(top, top + count, in.value);
            break;
        case Op::Band: {
            top += kBlock;
            const float* band = bands[in.arg] + begin;
            for (int k = 0; k < count; ++k)
                top[k] = band[k];
            break;
        }
        case Op::Add:
            Binary(in, top, bands, begin, count, noData, [](double a, double b, double) { return a + b; });
            break;
        case Op::Sub:
            Binary(in, top, bands, begin, count, noData, [](double a, double b, double) { return a - b; });
            break;
        case Op::Mul:
            Binary(in, top, bands, begin, count, noData, [](double a, double b, double) { return a * b; });
            break;
        case Op::Div:
            Binary(in, top, bands, begin, count, noData,
                   [](double a, double b, double nd) { return b == 0 ? nd : a / b; });
            break;
        case Op::Pow:
            Binary(in, top, bands, begin, count, noData, Power);
            break;
        case Op::Neg:
            for (int k = 0; k < count; ++k) {
                const double x = top[k];
                // Without the test an N of -9999 would turn into 9999, an ordinary value.
                top[k] = IsNoData(x, noData) ? n : -x;
            }
            break;
        case Op::Func:
            kSweeps[in.arg](top, count, noData);
            break;
        }
    }
    // An overflow or a no-number (an input pixel that is NaN, say) is stored
    // as no-data, never as itself.
    for (int k = 0; k < count; ++k) {
        // Only the final value has to fit a float: with a finite N, 1e30 * 1e30 / 1e30 passes
        // through 1e60 as a double and still ends near 1e30.
        const float v = static_cast<float>(top[k]);
        out[k] = std::isfinite(v) ? v : noData;
    }
}

}  // namespace wvproc

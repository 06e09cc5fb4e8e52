// A band-math expression compiled once into a flat stack program, then run
// over the image block by block: each instruction sweeps a whole block of
// pixels, so the inner loops hold no dispatch, no allocation and no virtual
// call. The no-data rules live here, stated once.
//
// No-data N: a value counts as N when, converted to float, it equals N.
//   a + b, a - b, a * b  N when a or b is N
//   a / b                also when b is 0
//   a ^ b                also when a <= 0 and (|b| <= 1 or b is not whole),
//                        and for 0 raised to a negative power
//   -a                   N stays N
//   f(x)                 N when x is N or outside the domain of f (SQRT
//                        x < 0, LN and LOG x <= 0, EXP x > 41, TAN where
//                        cos x = 0, COT where sin x = 0, ASIN and ACOS
//                        |x| > 1, ACOSH x < 1, ATANH |x| >= 1)
//   the stored result    N when it is no number or infinite
#pragma once

#include <cstdint>
#include <vector>

namespace wvproc {

// Function numbers of the expression language.
enum BandMathFunction : uint8_t {
    BM_PI = 1, BM_ABS, BM_SQRT, BM_SINH, BM_COSH, BM_TANH, BM_ATAN, BM_LN, BM_LOG, BM_EXP,
    BM_SIN, BM_COS, BM_TAN, BM_COT, BM_ASIN, BM_ACOS, BM_INT, BM_RAD, BM_DEG, BM_SIGN,
    BM_ASINH, BM_ACOSH, BM_ATANH,
};

class BandMathProgram {
public:
    enum class Op : uint8_t { Const, Band, Add, Sub, Mul, Div, Pow, Neg, Func };
    // Where a binary operator's right operand comes from: the stack, or a
    // band or constant read in place (one pass over the block fewer).
    enum class Operand : uint8_t { Stack, Band, Const };
    struct Instruction {
        Op op;
        uint8_t arg;    // band slot 1..8 of Band (or of a Band operand), or function number
        Operand right;  // of a binary operator
        double value;   // of Const (or of a Const operand)
    };

    // Pixels of one block: the stack holds StackDepth() x kBlock doubles.
    static constexpr int kBlock = 512;

    void Clear();
    void Emit(Op op, uint8_t arg = 0, double value = 0.0);
    int StackDepth() const { return m_nMaxDepth; }

    // Pixels begin .. begin + count - 1 (count <= kBlock) into out; band k
    // is bands[k], each holding at least begin + count values.
    void Run(const float* const bands[10], int64_t begin, int count, float noData, double* stack, float* out) const;

private:
    template <class Combine>
    static void Binary(const Instruction& in, double*& top, const float* const bands[10], int64_t begin, int count,
                       float noData, Combine combine);

    std::vector<Instruction> m_code;
    int m_nDepth = 0;
    int m_nMaxDepth = 0;
};

}  // namespace wvproc

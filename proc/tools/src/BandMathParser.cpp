/*
 * Compiles a band-math text into stack code in one pass from left to right. Compile clears the
 * program, reads the first character and calls Expression; each level reads its operands through
 * the next tighter one and emits its operator after them. The levels share pos and ch: pos is the
 * 1-based index of ch, and on success a level leaves both at the first character it did not use. A
 * 0 from Fail is passed straight up. UnknownName scans a text on its own, without compiling it.
 */
#include "BandMathParser.h"

#include <charconv>
#include <cstring>

namespace wvproc {

namespace {

struct FunctionName {
    const char* name;
    BandMathFunction number;
};

// Longest names first, so that no name is read as a shorter one's prefix.
constexpr FunctionName kFunctions[] = {
    {"ASINH", BM_ASINH}, {"ACOSH", BM_ACOSH}, {"ATANH", BM_ATANH},
    {"SQRT", BM_SQRT}, {"SINH", BM_SINH}, {"COSH", BM_COSH}, {"TANH", BM_TANH}, {"ATAN", BM_ATAN},
    {"ASIN", BM_ASIN}, {"ACOS", BM_ACOS}, {"SIGN", BM_SIGN},
    {"ABS", BM_ABS}, {"LOG", BM_LOG}, {"EXP", BM_EXP}, {"SIN", BM_SIN}, {"COS", BM_COS},
    {"TAN", BM_TAN}, {"COT", BM_COT}, {"INT", BM_INT}, {"RAD", BM_RAD}, {"DEG", BM_DEG},
    {"PI", BM_PI}, {"LN", BM_LN},
};

bool IsNumberChar(int c) { return (c >= '0' && c <= '9') || c == '.'; }

// ASCII only: names are ASCII whatever the locale.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The function whose name starts at index `at` of text, and its length; 0
// for none.
int FunctionAt(const std::string& text, int at, int& length)
{
    const int left = static_cast<int>(text.size()) - at;
    for (const FunctionName& f : kFunctions) {
        const int n = static_cast<int>(std::strlen(f.name));
        if (n > left)
            continue;
        int k = 0;
        while (k < n && Upper(text[at + k]) == f.name[k])
            ++k;
        if (k == n) {
            length = n;
            return f.number;
        }
    }
    return 0;
}

}  // namespace

// The text and the program are held by reference, so both must outlive the parser.
BandMathParser::BandMathParser(const CString& text, int boundBands, BandMathProgram& program)
    : m_text(text.str()), m_nBoundBands(boundBands), m_program(program)
{
}

int BandMathParser::Compile()
{
    m_program.Clear();
    m_nDepth = 0;
    m_nErrorPos = 0;
    int pos = 0;
    int ch = kEnd;
    CharN(pos, ch);
    if (!Expression(pos, ch))
        return 0;
    // What no level could use stops here: "log10(A)" reads LOG with the argument 10, then fails at
    // the bracket, position 6.
    if (ch != kEnd)
        return Fail(pos);
    return 1;
}

int BandMathParser::CharN(int& pos, int& ch) const
{
    do {
        ++pos;
        // The unsigned cast keeps a byte such as 0xFF from becoming -1, which is kEnd. Only the
        // blank is skipped; a tab counts as a character.
        ch = pos > static_cast<int>(m_text.size()) ? kEnd : static_cast<unsigned char>(m_text[pos - 1]);
    } while (ch == ' ');
    return pos;
}

int BandMathParser::Fail(int pos)
{
    m_nErrorPos = pos;
    return 0;
}

int BandMathParser::Expression(int& pos, int& ch)
{
    if (!SimpleExpression(pos, ch))
        return 0;
    while (ch == '+' || ch == '-') {
        const auto op = ch == '+' ? BandMathProgram::Op::Add : BandMathProgram::Op::Sub;
        CharN(pos, ch);
        if (!SimpleExpression(pos, ch))
            return 0;
        // Emitted before the next operator is read, so 8-3-2 is (8-3)-2 = 3.
        m_program.Emit(op);
    }
    return 1;
}

int BandMathParser::SimpleExpression(int& pos, int& ch)
{
    if (!Term(pos, ch))
        return 0;
    while (ch == '*' || ch == '/') {
        const auto op = ch == '*' ? BandMathProgram::Op::Mul : BandMathProgram::Op::Div;
        CharN(pos, ch);
        if (!Term(pos, ch))
            return 0;
        m_program.Emit(op);
    }
    return 1;
}

int BandMathParser::Term(int& pos, int& ch)
{
    if (ch == '+' || ch == '-' || ch == '*' || ch == '/' || ch == '^')
        return Fail(pos);
    if (!SignFactor(pos, ch))
        return 0;
    while (ch == '^') {
        CharN(pos, ch);
        if (!SignFactor(pos, ch))
            return 0;
        // 2^3^2 gives (2^3)^2 = 64 for the same reason.
        m_program.Emit(BandMathProgram::Op::Pow);
    }
    return 1;
}

int BandMathParser::SignFactor(int& pos, int& ch)
{
    if (ch != '-')
        return Factor(pos, ch);
    CharN(pos, ch);
    if (!Factor(pos, ch))
        return 0;
    m_program.Emit(BandMathProgram::Op::Neg);
    return 1;
}

int BandMathParser::Factor(int& pos, int& ch)
{
    if (m_nDepth == kMaxNesting)
        return Fail(pos);
    // Brackets and function arguments come back through here, so the count bounds the recursion.
    // It drops again on success and failure alike; factors side by side do not add up.
    ++m_nDepth;
    const int ok = FactorBody(pos, ch);
    --m_nDepth;
    return ok;
}

int BandMathParser::FactorBody(int& pos, int& ch)
{
    const int size = static_cast<int>(m_text.size());
    if (ch == kEnd) {
        // An operator already read still needs an operand on the stack: "<A>+" emits band A, 0 and
        // Add.
        m_program.Emit(BandMathProgram::Op::Const, 0, 0.0);
        return 1;
    }
    if (IsNumberChar(ch)) {
        int last = pos;  // 1-based, the run's last character
        while (last < size && IsNumberChar(static_cast<unsigned char>(m_text[last])))
            ++last;
        // The longest leading number of the run ("1.2.3" reads 1.2), as
        // atof reads it but blind to the locale; a lone "." is 0.
        double value = 0.0;
        std::from_chars(m_text.data() + pos - 1, m_text.data() + last, value, std::chars_format::fixed);
        m_program.Emit(BandMathProgram::Op::Const, 0, value);
        // The whole run is consumed even where the value ended early, so the ".3" of "1.2.3" is
        // not read again.
        pos = last;
        CharN(pos, ch);
        return 1;
    }
    if (ch == '(') {
        CharN(pos, ch);
        if (!Expression(pos, ch))
            return 0;
        if (ch == ')')
            CharN(pos, ch);
        return 1;
    }
    int length = 0;
    if (const int function = MatchFunction(pos, length)) {
        // Moves from the first letter of the name to its last; CharN then steps past it. The
        // argument is a single factor, so "SQRT 4^2" is (SQRT 4)^2 = 4, and in "PI*2" it is the
        // empty factor before "*".
        pos += length - 1;
        CharN(pos, ch);
        if (!Factor(pos, ch))
            return 0;
        m_program.Emit(BandMathProgram::Op::Func, static_cast<uint8_t>(function));
        return 1;
    }
    // pos is 1-based, so m_text[pos] is already the character after "<"; the size test keeps both
    // reads inside the text.
    if (ch == '<' && pos + 1 < size && m_text[pos] >= 'A' && m_text[pos] <= 'H' && m_text[pos + 1] == '>') {
        const int band = m_text[pos] - 'A' + 1;
        pos += 2;
        CharN(pos, ch);
        // Tested only after CharN has moved on, which puts the reported position behind the token.
        if ((m_nBoundBands & (1 << band)) == 0)
            return Fail(pos);
        m_program.Emit(BandMathProgram::Op::Band, static_cast<uint8_t>(band));
        return 1;
    }
    // Anything else is an empty factor; the end check reports the character.
    m_program.Emit(BandMathProgram::Op::Const, 0, 0.0);
    return 1;
}

int BandMathParser::MatchFunction(int pos, int& length) const
{
    return FunctionAt(m_text, pos - 1, length);
}

std::string BandMathParser::UnknownName(const std::string& text)
{
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        if (text[i] == '<' && i + 2 < size && text[i + 2] == '>') {
            i += 3;
            continue;
        }
        if (!isLetter(text[i])) {
            ++i;
            continue;
        }
        // A run of letters is known when function names make it up whole.
        std::size_t end = i;
        while (end < size && isLetter(text[end]))
            ++end;
        // Takes names off the left end: "SINCOS" is used up by SIN and COS, while "SINX" stops
        // after SIN and returns "X".
        std::size_t at = i;
        for (int length = 0; at < end && FunctionAt(text, static_cast<int>(at), length) != 0;)
            at += static_cast<std::size_t>(length);
        if (at < end)
            return text.substr(at, end - at);
        i = end;
    }
    return {};
}

}  // namespace wvproc

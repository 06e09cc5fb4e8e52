// The expression grammar, read by recursive descent into a BandMathProgram.
//
//   Expression       := SimpleExpression { ("+" | "-") SimpleExpression }
//   SimpleExpression := Term { ("*" | "/") Term }
//   Term             := SignFactor { "^" SignFactor }     left to right
//   SignFactor       := "-" Factor | Factor
//   Factor           := number | "(" Expression [")"] | name Factor
//                     | "<A>" .. "<H>" | nothing (reads as 0)
//
// Quirks kept because stored expressions rely on them: a term may not begin
// with an operator, so a minus sign stands only first in a factor after "^"
// ("-<A>" and "2*-3" fail, "<A>^-1" and "0-<A>" work); a missing ")" is
// accepted; an empty factor is 0 ("<A>+" is A + 0); numbers are digits and
// dots without exponent; function names are case-blind and take the next
// factor as argument ("SQRT 4", "sqrt(4)"); PI ignores its argument; band
// letters are upper case. Blanks between tokens are skipped.
//
// Names are matched longest first, so ASINH is never read as ASIN and H.
// Every failure leaves a 1-based position: the operator a term begins with,
// the place after an unbound band token, the first character left over, or
// the factor nested too deep.
#pragma once

#include "BandMathProgram.h"

#include "platform/cstring.h"

namespace wvproc {

class BandMathParser {
public:
    // boundBands: bit k set when band slot k (1 = A) has a buffer.
    BandMathParser(const CString& text, int boundBands, BandMathProgram& program);

    // 1 when the whole text is one expression; 0 with ErrorPos() otherwise.
    int Compile();
    int ErrorPos() const { return m_nErrorPos; }

    // The first name of the text that is neither a function nor a band
    // token ("A" in "log10(A)"); empty when there is none.
    static std::string UnknownName(const std::string& text);

    // Deeper nesting of factors than any expression a person writes.
    static constexpr int kMaxNesting = 64;

private:
    static constexpr int kEnd = -1;

    int CharN(int& pos, int& ch) const;
    int Expression(int& pos, int& ch);
    int SimpleExpression(int& pos, int& ch);
    int Term(int& pos, int& ch);
    int SignFactor(int& pos, int& ch);
    int Factor(int& pos, int& ch);
    int FactorBody(int& pos, int& ch);
    int Fail(int pos);
    // The function whose name starts at pos, and its length; 0 for none.
    int MatchFunction(int pos, int& length) const;

    const std::string& m_text;
    const int m_nBoundBands;
    BandMathProgram& m_program;
    int m_nDepth = 0;
    int m_nErrorPos = 0;
};

}  // namespace wvproc

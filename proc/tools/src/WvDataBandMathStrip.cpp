// The normalisation of an expression before it is evaluated: the tidying
// the band-math dialogs have always done to the texts they build. Every
// rewrite keeps the value of a valid expression.
#include "WvProc/WvDataBandMath.h"

#include <string>
#include <vector>

namespace {

// Index of the parenthesis matching each one; -1 for others and the unmatched.
std::vector<int> MatchParentheses(const std::string& s)
{
    std::vector<int> match(s.size(), -1);
    std::vector<int> open;
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        if (s[i] == '(') {
            open.push_back(i);
        } else if (s[i] == ')' && !open.empty()) {
            match[i] = open.back();
            match[open.back()] = i;
            open.pop_back();
        }
    }
    return match;
}

bool Among(char c, const char* set)
{
    for (; *set != '\0'; ++set)
        if (c == *set)
            return true;
    return false;
}

// Removes the factor "*(1)" where the next operator binds no tighter than
// "*" ("<A>*(1)^2" keeps it), and "(1)*" where the operator before it binds
// no tighter than "*" ("<A>/(1)*<B>" keeps it, as does "SQRT(1)*<A>").
void RemoveFactorsOfOne(std::string& s)
{
    for (size_t i = s.find("*(1)"); i != std::string::npos; i = s.find("*(1)", i)) {
        if (i + 4 == s.size() || Among(s[i + 4], ")+-*/"))
            s.erase(i, 4);
        else
            ++i;
    }
    for (size_t i = s.find("(1)*"); i != std::string::npos; i = s.find("(1)*", i)) {
        if (i == 0 || Among(s[i - 1], "(+-*"))
            s.erase(i, 4);
        else
            ++i;
    }
}

void ReplaceAll(std::string& s, const std::string& find, const std::string& by)
{
    for (size_t i = s.find(find); i != std::string::npos; i = s.find(find, i + by.size()))
        s.replace(i, find.size(), by);
}

// The dialogs' rewrites around a single letter; X stands for the letter.
void RewriteLetters(std::string& s)
{
    static const char* const kRules[][2] = {
        {"*(X)", "*X"},         {"((X)*", "(X*"},       {"+(X)*", "+X*"},       {"-(X)*", "-X*"},
        {"*(X)*", "*X*"},       {"(sin(X))", "sin(X)"}, {"(cos(X))", "cos(X)"}, {"(cot(X))", "cot(X)"},
        {"(tan(X))", "tan(X)"}, {"(exp(X))", "exp(X)"}, {"(log(X))", "log(X)"}, {"(ln(X))", "ln(X)"},
    };
    for (char letter = 'A'; letter <= 'I'; ++letter) {
        for (const auto& rule : kRules) {
            std::string find = rule[0], by = rule[1];
            const std::string x = WvDataBandMath::StrChar(static_cast<unsigned char>(letter)).str();
            find.replace(find.find('X'), 1, x);
            by.replace(by.find('X'), 1, x);
            ReplaceAll(s, find, by);
        }
    }
}

// Drops parentheses around the whole text while its first "(" closes at the
// last character (or never closes): "((<A>)+(<B>))" becomes "(<A>)+(<B>)"
// and no further.
void StripOuterParentheses(std::string& s)
{
    while (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
        const int closing = MatchParentheses(s)[0];
        if (closing != -1 && closing != static_cast<int>(s.size()) - 1)
            return;
        s = s.substr(1, s.size() - 2);
    }
}

// Removes each pair of parentheses whose opening follows its enclosing
// pair's opening and whose closing precedes that pair's closing.
void RemoveDoubledParentheses(std::string& s)
{
    for (;;) {
        const std::vector<int> match = MatchParentheses(s);
        std::vector<bool> drop(s.size(), false);
        bool any = false;
        for (int o = 1; o < static_cast<int>(s.size()); ++o) {
            const int c = match[o];
            if (s[o] == '(' && c != -1 && s[o - 1] == '(' && match[o - 1] == c + 1) {
                drop[o] = drop[c] = any = true;
            }
        }
        if (!any)
            return;
        std::string kept;
        for (size_t i = 0; i < s.size(); ++i)
            if (!drop[i])
                kept += s[i];
        s = kept;
    }
}

}  // namespace

void WvDataBandMath::StripEquation(CString& text)
{
    if (text.IsEmpty())
        return;
    std::string s;
    for (char c : text.str()) {
        switch (c) {
        case ' ': break;
        case ',': s += '.'; break;
        case '[':
        case '{': s += '('; break;
        case ']':
        case '}': s += ')'; break;
        default: s += c;
        }
    }
    RemoveFactorsOfOne(s);
    RewriteLetters(s);
    StripOuterParentheses(s);
    const size_t first = s.find_first_not_of("+ ");
    s.erase(0, first == std::string::npos ? s.size() : first);
    const size_t last = s.find_last_not_of(" \t\r\n");
    s.erase(last == std::string::npos ? 0 : last + 1);
    RemoveDoubledParentheses(s);
    text = CString(s);
}

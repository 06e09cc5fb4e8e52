// Product ids have one home: no code of the processing library hands a
// product read or write a number of its own, nor a local constant that is
// one. The sources are read as text; comments are left out, so an example
// in a comment is held to nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The calls that take a product id, and which argument (0-based) it is.
const std::regex kCall(
    R"((?:\b|\.|->)(ReadProduct|ReadProductFile|WriteProduct|WriteProductFile|CreateProduct|RemoveProduct|)"
    R"(SetProductAttr|GetProductFillValueF|GetProductDataType|ExportImage|MakeGridFileName|GetProductName|)"
    R"(ReadMask|Read<[^<>()]*>|Create<[^<>()]*>|Allocate<[^<>()]*>|WriteAndExportProduct)\s*\()");
const std::regex kSecondArgument(R"(ReadMask|Read<.*|Create<.*|Allocate<.*|WriteAndExportProduct)");
// An integer literal standing on its own: not part of a name, of a number
// with a point, nor an index.
const std::regex kLiteral(R"((^|[^\w.\[])\d+($|[^\w.]))");
const std::regex kLocalNumber(R"(constexpr\s+(?:int|unsigned)\s+(\w+)\s*=\s*\d+\s*;)");

std::string WithoutComments(const std::string& text)
{
    std::string out = text;
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '"') {  // skip string literals, "//" may stand in them
            for (++i; i < out.size() && out[i] != '"'; ++i)
                if (out[i] == '\\')
                    ++i;
        } else if (out[i] == '/' && out[i + 1] == '/') {
            while (i < out.size() && out[i] != '\n')
                out[i++] = ' ';
        } else if (out[i] == '/' && out[i + 1] == '*') {
            for (; i + 1 < out.size() && !(out[i] == '*' && out[i + 1] == '/'); ++i)
                if (out[i] != '\n')
                    out[i] = ' ';
            out[i] = out[i + 1] = ' ';
        }
    }
    return out;
}

// The top-level arguments of the call whose '(' ends at `open`.
std::vector<std::string> Arguments(const std::string& code, size_t open)
{
    std::vector<std::string> args(1);
    int depth = 1;
    for (size_t i = open; i < code.size() && depth > 0; ++i) {
        const char c = code[i];
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == ']' || c == '}')
            --depth;
        if (depth == 1 && c == ',')
            args.emplace_back();
        else if (depth > 0)
            args.back() += c;
    }
    for (auto& a : args) {
        a.erase(0, a.find_first_not_of(" \t\n"));
        a.erase(a.find_last_not_of(" \t\n") + 1);
    }
    return args;
}

// "file:line: call(argument)" for every id given as a number.
std::vector<std::string> LiteralIds(const fs::path& file, const std::string& text)
{
    const std::string code = WithoutComments(text);
    std::map<std::string, bool> numbers;
    for (std::sregex_iterator m(code.begin(), code.end(), kLocalNumber), end; m != end; ++m)
        numbers[(*m)[1]] = true;
    std::vector<std::string> found;
    for (std::sregex_iterator m(code.begin(), code.end(), kCall), end; m != end; ++m) {
        const std::string name = (*m)[1];
        const auto args = Arguments(code, static_cast<size_t>(m->position() + m->length()));
        const size_t k = std::regex_match(name, kSecondArgument) ? 1 : 0;
        if (k >= args.size() || args[k].empty())
            continue;
        if (std::regex_search(args[k], kLiteral) || numbers.count(args[k]) != 0) {
            const auto line = std::count(code.begin(), code.begin() + m->position(), '\n') + 1;
            found.push_back(file.string() + ":" + std::to_string(line) + ": " + name + "(" + args[k] + ")");
        }
    }
    return found;
}

std::string Read(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ProductIds, TheScanFindsEveryFormOfANumberedId)
{
    const struct {
        const char* code;
        size_t found;
    } cases[] = {
        {"set->ReadProductFile(17, start, edge, buf, 0);", 1},
        {"l2a.WriteProduct(18 + band, s, e, b);", 1},
        {"products.Read<float>(m_pL2P, 2, \"L2P_RRS_3\");", 1},
        {"products.ReadMask(\n    m_pL2A, 26, name);", 1},
        {"constexpr int kChl = 18;\nproducts.Create<float>(m_pL2A, kChl, n);", 1},
        {"WriteAndExportProduct(m_pL2A, 21, name, out, \"\", f, q);", 1},
        {"set->ReadProductFile(WvProductId::L2P_LAT, start, edge, buf, 0);", 0},
        {"products.Read<float>(m_pL2P, WvProductId::L2P_RRS + band, name);", 0},
        {"constexpr int kLat = WvProductId::L2P_LAT;\nset->ReadProduct(kLat, s, e, b);", 0},
        {"// set->ReadProduct(17, s, e, b);\nset->ReadProduct(id, s, e, b);", 0},
        {"set->ReadProduct(ids[0], s, e, b);", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LiteralIds("case.cpp", c.code).size(), c.found) << c.code;
}

TEST(ProductIds, ProcessingCodeNamesEveryProductItReadsOrWrites)
{
    const fs::path root = TALV_PROC_SOURCE_DIR;
    std::vector<std::string> found;
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& path = entry.path();
        const std::string relative = fs::relative(path, root).string();
        if (!entry.is_regular_file() || relative.rfind("tests/", 0) == 0 ||
            (path.extension() != ".cpp" && path.extension() != ".h"))
            continue;
        ++files;
        for (auto& line : LiteralIds(relative, Read(path)))
            found.push_back(std::move(line));
    }
    EXPECT_GT(files, 100u);
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

}  // namespace

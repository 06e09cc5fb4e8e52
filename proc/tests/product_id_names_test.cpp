// Product ids and file kinds have one home: no code of the tree hands a
// product read or write a number of its own, nor compares, passes or keeps a
// file kind or a level-1B/level-2 family as a number. The sources are read as
// text; comments are left out, so an example in a comment is held to nothing.
// 0 stays a number: it is "no kind" or "any kind" wherever a kind is taken.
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

// The calls that take a file kind or family; -1 picks the last argument.
const std::regex kKindCall(
    R"((?:\b|\.|->|::)(CreateDataSet|OpenDataSet|MakeTalvFileName|GetFileName|GetImageNames|GetProductTypeList|)"
    R"(MaskOf|GroupCode|ItemCode|BandMaskOf|FindKind|ReportName|ReportText|ReadMetadata|CreateProductList)\s*\()");
int KindArgument(const std::string& name, size_t count)
{
    if (name == "OpenDataSet")
        return -1;
    if (name == "CreateDataSet")
        return count == 3 ? 2 : 0;  // (path, mode, family) or (kind, count, ids, ...)
    if (name == "ReadMetadata")
        return 1;  // (path, family, kind, ...)
    return 0;
}
// A kind compared with a number, whether read from a file or a data set or
// held in a variable; a local constant for one; a case of a switch over a kind.
const std::regex kKindNumbers[] = {
    std::regex(R"(\b(?:GetDataSetTypeSub|ReadDataSetTypeSub|GetDataSetType|ReadDataSetType)\s*)"
               R"(\((?:[^()]|\([^()]*\))*\)\s*(?:==|!=|<=|>=|<|>)\s*[1-9]\d*|)"
               R"(\b(?:subType|setType)\s*(?:==|!=)\s*[1-9]\d*|\b[1-9]\d*\s*(?:==|!=)\s*(?:subType|setType)\b)"),
    std::regex(R"(constexpr\s+int\s+k(?:SubType|Kind|SetType|Family)\w*\s*=\s*[1-9]\d*\s*;)"),
};
const std::regex kKindSwitch(R"(switch\s*\([^{]*(?:DataSetTypeSub|DataSetType|subType|setType)[^{]*\{)");
const std::regex kNumberCase(R"(\bcase\s+[1-9]\d*\s*:)");
const std::regex kNumber(R"(^[1-9]\d*$)");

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

size_t LineOf(const std::string& code, std::ptrdiff_t at)
{
    return static_cast<size_t>(std::count(code.begin(), code.begin() + at, '\n') + 1);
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
            found.push_back(file.string() + ":" + std::to_string(LineOf(code, m->position())) + ": " + name + "(" +
                            args[k] + ")");
        }
    }
    return found;
}

// The block of a switch whose '{' ends at `open`.
std::string BlockAt(const std::string& code, size_t open)
{
    int depth = 1;
    size_t i = open;
    for (; i < code.size() && depth > 0; ++i)
        depth += code[i] == '{' ? 1 : code[i] == '}' ? -1 : 0;
    return code.substr(open, i - open);
}

// "file:line: text" for every file kind or family given as a number.
std::vector<std::string> LiteralKinds(const fs::path& file, const std::string& text)
{
    const std::string code = WithoutComments(text);
    std::vector<std::string> found;
    auto add = [&](std::ptrdiff_t at, const std::string& what) {
        found.push_back(file.string() + ":" + std::to_string(LineOf(code, at)) + ": " + what);
    };
    for (std::sregex_iterator m(code.begin(), code.end(), kKindCall), end; m != end; ++m) {
        const std::string name = (*m)[1];
        const auto args = Arguments(code, static_cast<size_t>(m->position() + m->length()));
        const int k = KindArgument(name, args.size());
        const std::string& arg = k < 0 ? args.back() : static_cast<size_t>(k) < args.size() ? args[k] : args.front();
        if ((k < 0 || static_cast<size_t>(k) < args.size()) && std::regex_match(arg, kNumber))
            add(m->position(), name + "(" + arg + ")");
    }
    for (const std::regex& rule : kKindNumbers)
        for (std::sregex_iterator m(code.begin(), code.end(), rule), end; m != end; ++m)
            add(m->position(), m->str());
    for (std::sregex_iterator m(code.begin(), code.end(), kKindSwitch), end; m != end; ++m) {
        const size_t open = static_cast<size_t>(m->position() + m->length());
        const std::string block = BlockAt(code, open);
        for (std::sregex_iterator c(block.begin(), block.end(), kNumberCase); c != end; ++c)
            add(static_cast<std::ptrdiff_t>(open) + c->position(), c->str());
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

TEST(ProductIds, TheScanFindsEveryFormOfANumberedIdOrKind)
{
    using Scan = std::vector<std::string> (*)(const fs::path&, const std::string&);
    const struct {
        Scan scan;
        const char* code;
        size_t found;
    } cases[] = {
        {LiteralIds, "set->ReadProductFile(17, start, edge, buf, 0);", 1},
        {LiteralIds, "l2a.WriteProduct(18 + band, s, e, b);", 1},
        {LiteralIds, "products.Read<float>(m_pL2P, 2, \"L2P_RRS_3\");", 1},
        {LiteralIds, "products.ReadMask(\n    m_pL2A, 26, name);", 1},
        {LiteralIds, "constexpr int kChl = 18;\nproducts.Create<float>(m_pL2A, kChl, n);", 1},
        {LiteralIds, "WriteAndExportProduct(m_pL2A, 21, name, out, \"\", f, q);", 1},
        {LiteralIds, "set->ReadProductFile(WvProductId::L2P_LAT, start, edge, buf, 0);", 0},
        {LiteralIds, "products.Read<float>(m_pL2P, WvProductId::L2P_RRS + band, name);", 0},
        {LiteralIds, "constexpr int kLat = WvProductId::L2P_LAT;\nset->ReadProduct(kLat, s, e, b);", 0},
        {LiteralIds, "// set->ReadProduct(17, s, e, b);\nset->ReadProduct(id, s, e, b);", 0},
        {LiteralIds, "set->ReadProduct(ids[0], s, e, b);", 0},
        {LiteralKinds, "if (set.GetDataSetTypeSub() != 4)", 1},
        {LiteralKinds, "return WvDataSetUtil::ReadDataSetTypeSub(path) == 1;", 1},
        {LiteralKinds, "if (WvDataSetUtil::ReadDataSetType(Path(x)) == 2)", 1},
        {LiteralKinds, "return subType == 2 || subType == 11;", 2},
        {LiteralKinds, "constexpr int kSubTypeL2A = 4;", 1},
        {LiteralKinds, "constexpr int kKindL2 = 2;", 1},
        {LiteralKinds, "switch (WvDataSetUtil::ReadDataSetType(path)) {\ncase 1: a(); break;\ncase 2: b(); }", 2},
        {LiteralKinds, "l2a.CreateDataSet(4, 3, ids, 0, 0, w, h, nullptr, nullptr, nullptr);", 1},
        {LiteralKinds, "WvUICommonObjUtil::CreateDataSet(path, WvDataSet::kModeCreate, 2);", 1},
        {LiteralKinds, "l1b->OpenDataSet(folder, name, 1);", 1},
        {LiteralKinds, "MakeTalvFileName(10, 0, time);", 1},
        {LiteralKinds, "if (set.GetDataSetTypeSub() != SUBTYPE_L2A)", 0},
        {LiteralKinds, "return WvDataSetUtil::ReadDataSetTypeSub(path) >= 0;", 0},
        {LiteralKinds, "switch (WvDataSetUtil::ReadDataSetType(path)) {\ncase DATASET_L1B: a(); }", 0},
        {LiteralKinds, "l1b->OpenDataSet(folder, name, 0);", 0},
        {LiteralKinds, "WvUICommonObjUtil::CreateDataSet(path, 3, DATASET_L2);", 0},
        {LiteralKinds, "// if (subType == 4)\nif (subType == SUBTYPE_L2A)", 0},
        {LiteralKinds, "switch (mode) {\ncase 1: a(); }", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.scan("case.cpp", c.code).size(), c.found) << c.code;
}

// Every source of the tree, the shared fixture makers and test support
// included, but the tests themselves (a folder's tests/, a *_test.cpp),
// whose planted files and expected values may be numbers on purpose, and
// the build folders.
std::vector<fs::path> TreeSources(const fs::path& root)
{
    std::vector<fs::path> sources;
    for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator(); ++entry) {
        const std::string name = entry->path().filename().string();
        const bool folderTests = name == "tests" && entry->path().parent_path() != root;
        if (entry->is_directory() && (name.rfind("build", 0) == 0 || name.front() == '.' || folderTests)) {
            entry.disable_recursion_pending();
            continue;
        }
        const auto ext = entry->path().extension();
        if (entry->is_regular_file() && (ext == ".cpp" || ext == ".h") && !name.ends_with("_test.cpp"))
            sources.push_back(entry->path());
    }
    return sources;
}

TEST(ProductIds, CodeNamesEveryProductAndFileKindItUses)
{
    const fs::path root = TALV_SOURCE_DIR;
    const auto sources = TreeSources(root);
    std::vector<std::string> found;
    for (const fs::path& path : sources) {
        const std::string relative = fs::relative(path, root).string();
        const std::string text = Read(path);
        for (auto& line : LiteralIds(relative, text))
            found.push_back(std::move(line));
        for (auto& line : LiteralKinds(relative, text))
            found.push_back(std::move(line));
    }
    EXPECT_GT(sources.size(), 1000u);
    std::string list;
    for (const std::string& line : found)
        list += line + "\n";
    EXPECT_TRUE(found.empty()) << list;
}

}  // namespace

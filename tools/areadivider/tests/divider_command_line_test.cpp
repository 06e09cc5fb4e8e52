// The divider's command-line forms, read without running anything.
#include "WvDividerCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs a table of argument lists through ParseDividerCommandLine and compares the form chosen,
// whether an error text was set, and the values read. Each row is a Case; the loop puts a program
// name in front of its arguments, parses them, and labels any failure with Describe. A row
// expecting an error stops after the form and error checks, while the others go on to compare
// paths and numbers.
struct Case {
    std::vector<std::string> args;  // after the program
    WvDividerCommand::Form form;
    bool error;
    std::string path;
    // For "-300,400,10,-20" then "--1" this is {300, 400, 10, -20, -1}: corners are expected as
    // typed, not sorted, and a second minus is a sign.
    std::vector<int> values;  // open, save in path as "open|save"; corners then bands
};

// The quotes keep an empty argument or one with spaces visible in the failure trace.
std::string Describe(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& a : args)
        text += "'" + a + "' ";
    return text;
}

TEST(DividerCommandLineTest, FormsAndTheirValues)
{
    using C = WvDividerCommand;
    // Option words match in any letter case but must be whole: "-batchfileX" falls back to
    // Interactive without an error, as does "-autorun" with two arguments. Once "-batchfile" is
    // recognised, a bad count, an empty path or a malformed number keeps the BatchEntry form and
    // sets an error; 99999999999 is refused because it does not fit a 32-bit int.
    const Case cases[] = {
        {{}, C::Interactive, false, "", {}},
        {{"/data/x.he5"}, C::Interactive, false, "", {}},
        {{"-autorun", "-/data/x.he5"}, C::AutoRun, false, "/data/x.he5", {}},
        {{"-AutoRun", "/data/x.he5"}, C::AutoRun, false, "data/x.he5", {}},
        {{"-autorun", "-a", "-b"}, C::Interactive, false, "", {}},
        // The list path keeps its case.
        {{"-BatchFile=/Data/List.INI"}, C::BatchList, false, "/Data/List.INI", {}},
        {{"-batchfile="}, C::BatchList, true, "", {}},
        {{"-batchfile=/a.ini", "-x"}, C::BatchList, true, "/a.ini", {}},
        {{"-batchfile", "-/in.he5", "-/out.he5", "-0,0,100,100"}, C::BatchEntry, false, "/in.he5|/out.he5",
         {0, 0, 100, 100}},
        {{"-BATCHFILE", "-/in.he5", "-/out.he5", "-300,400,10,-20", "--1"}, C::BatchEntry, false,
         "/in.he5|/out.he5", {300, 400, 10, -20, -1}},
        {{"-batchfile", "-/in.he5", "-/out.he5", "-0,0,100,100", "-0,3"}, C::BatchEntry, false, "/in.he5|/out.he5",
         {0, 0, 100, 100, 0, 3}},
        // The leading character is dropped unseen: "-1" is band 1.
        {{"-batchfile", "-/in.he5", "-/out.he5", "-0,0,100,100", "-1"}, C::BatchEntry, false, "/in.he5|/out.he5",
         {0, 0, 100, 100, 1}},
        {{"-batchfile", "-/in.he5", "-/out.he5", "-0,0,100"}, C::BatchEntry, true, "", {}},
        {{"-batchfile", "-/in.he5", "-/out.he5", "-0,0,100,100,5"}, C::BatchEntry, true, "", {}},
        {{"-batchfile", "-/in.he5", "-/out.he5", "-0,0,1x0,100"}, C::BatchEntry, true, "", {}},
        {{"-batchfile", "-/in.he5", "-/out.he5", "-0,,0,100"}, C::BatchEntry, true, "", {}},
        {{"-batchfile", "-/in.he5", "-/out.he5", "-0,0,99999999999,100"}, C::BatchEntry, true, "", {}},
        {{"-batchfile", "-/in.he5", "-/out.he5", "-0,0,100,100", "-0,b"}, C::BatchEntry, true, "", {}},
        {{"-batchfile", "-", "-/out.he5", "-0,0,100,100"}, C::BatchEntry, true, "", {}},
        {{"-batchfile", "-/in.he5", "-", "-0,0,100,100"}, C::BatchEntry, true, "", {}},
        {{"-batchfile", "-/in.he5", "-/out.he5"}, C::BatchEntry, true, "", {}},
        {{"-batchfile", "-/in.he5", "-/out.he5", "-0,0,1,1", "-0", "-x"}, C::BatchEntry, true, "", {}},
        {{"-batchfileX", "-/in.he5", "-/out.he5", "-0,0,1,1"}, C::Interactive, false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.args));
        std::vector<std::string> args{"WvAreaDivider"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const WvDividerCommand command = ParseDividerCommandLine(args);
        EXPECT_EQ(command.form, c.form);
        EXPECT_EQ(!command.error.IsEmpty(), c.error) << command.error.GetString();
        if (c.error)
            continue;
        // A batch entry delivers its results in entry, the other forms in path, which must stay
        // empty for Interactive even when a file was named.
        if (c.form == C::BatchEntry) {
            const WvParmBatch& e = command.entry;
            EXPECT_EQ(std::string(e.m_strOpenFile.GetString()) + "|" + e.m_strSaveFile.GetString(), c.path);
            std::vector<int> values{e.m_nLeft, e.m_nTop, e.m_nRight, e.m_nBottom};
            for (INT_PTR i = 0; i < e.m_arBands.GetSize(); ++i)
                values.push_back(e.m_arBands[i]);
            // Vector equality also compares lengths, so a missing or extra band fails; with no
            // band argument just the four corners remain.
            EXPECT_EQ(values, c.values);
        } else {
            EXPECT_STREQ(command.path.GetString(), c.path.c_str());
        }
    }
}

}  // namespace

// New product files: every kind created, then read back by h5dump (grid,
// field type, fill value, values, kind attribute); the dialog's rules; the
// point part taken from an import file.
#include "EditorFixture.h"

#include "WvDlgNewHdf.h"

#include "WvHdfEos/WvHdfBase.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cctype>

namespace {

// The program name goes in front of the arguments. The exit status comes back through code, which
// callers start at -1 so that a status that was never set does not pass for success.
std::string H5dump(const std::vector<std::string>& args, int* code)
{
    std::vector<std::string> argv{"h5dump"};
    argv.insert(argv.end(), args.begin(), args.end());
    return talvtest::RunProgram(argv, code);
}

// The values of the first DATA block of h5dump's text.
std::vector<std::string> DataValues(const std::string& dump)
{
    // The block ends at the first closing brace, which suits datasets of plain numbers. With no
    // DATA block, begin is npos, the search for the brace also gives npos, and the result is
    // empty.
    const size_t begin = dump.find("DATA {");
    const size_t end = dump.find('}', begin);
    std::vector<std::string> values;
    if (begin == std::string::npos || end == std::string::npos)
        return values;
    std::string value;
    // "DATA {" is 6 characters long, so the text split here lies strictly between the braces.
    for (char ch : dump.substr(begin + 6, end - begin - 6)) {
        // A comma followed by a space or a line break gives an empty piece, which is skipped: "0,
        // 0,\n 0" yields three values. The cast matters because isspace is undefined for negative
        // char values.
        if (ch == ',' || std::isspace(static_cast<unsigned char>(ch))) {
            if (!value.empty())
                values.push_back(value);
            value.clear();
        } else {
            value += ch;
        }
    }
    // The last value may run right up to the closing brace, with no separator after it to push it.
    if (!value.empty())
        values.push_back(value);
    return values;
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST_F(EditorFixture, EachProductKindIsCreatedWithItsGridTypeAndFill)
{
    // The fill text is both the input and the expected output, so it must be spelled as h5dump
    // prints the number: "-1e+30", not "-1e30". The kL2AUX rows repeat one kind to reach the data
    // types the other kinds leave out. Several fills sit at the end of their type's range, such as
    // 65535 and -32768.
    const struct {
        int kind;
        int subType;
        int dataType;
        const char* fill;
        const char* h5Type;
        const char* firstField;
        int fields;
    } cases[] = {
        {WvHdfBase::kL1B, 1, WvHdfBase::kUInt, "0", "H5T_STD_U32LE", "Band 1 Image Pixel Values", 8},
        {WvHdfBase::kL2A, 4, WvHdfBase::kFloat, "-999", "H5T_IEEE_F32LE", "Band 1 LW Image Pixel Values", 27},
        {WvHdfBase::kL2B, 5, WvHdfBase::kChar, "-5", "H5T_STD_I8LE", "Band 1 A Image Pixel Values", 41},
        {WvHdfBase::kL2C, 6, WvHdfBase::kUShort, "65535", "H5T_STD_U16LE",
         "Band 1 Rayleigh Corrected Reflectance Image Pixel Values", 9},
        {WvHdfBase::kL2P, 8, WvHdfBase::kDouble, "-1e+30", "H5T_IEEE_F64LE", "Band 1 RRS Image Pixel Values", 25},
        {WvHdfBase::kL2AUX, 10, WvHdfBase::kShort, "-32768", "H5T_STD_I16LE", "Landmask Image Pixel Values", 1},
        {WvHdfBase::kL2AUX, 10, WvHdfBase::kUChar, "255", "H5T_STD_U8LE", "Landmask Image Pixel Values", 1},
        {WvHdfBase::kL2AUX, 10, WvHdfBase::kInt, "-7", "H5T_STD_I32LE", "Landmask Image Pixel Values", 1},
    };
    // Numbers the files new0.he5, new1.he5 and so on, so no case meets an existing file, and ends
    // as the count of files expected in the tree.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " type " + std::to_string(c.dataType));
        const std::string path = Path("new" + std::to_string(n++) + ".he5");
        // Columns come before rows here, while HDF5 lists rows first: 7 and 5 must read back as
        // the dataspace ( 5, 7 ).
        ASSERT_EQ(m_frame->NewDataFile(path.c_str(), c.kind, c.dataType, 7, 5, c.fill, ""), 1);
        EXPECT_EQ(WvHdfBase::ReadVEXADataType(path.c_str()), c.kind);
        int code = -1;
        const std::string fieldsGroup = "/HDFEOS/GRIDS/Image Data/Data Fields";
        // -H leaves the values out and -p adds the storage properties, which is where the fill
        // value is printed.
        const std::string header = H5dump({"-H", "-p", "-g", fieldsGroup, path}, &code);
        ASSERT_EQ(code, 0);
        const std::string field = fieldsGroup + "/" + c.firstField;
        EXPECT_TRUE(Has(header, "DATASET \"" + std::string(c.firstField) + "\"")) << header.substr(0, 2000);
        size_t datasets = 0;
        // Each search starts one past the previous match, otherwise the same dataset would be
        // found forever.
        for (size_t at = header.find("DATASET \""); at != std::string::npos; at = header.find("DATASET \"", at + 1))
            ++datasets;
        EXPECT_EQ(datasets, static_cast<size_t>(c.fields));
        EXPECT_TRUE(Has(header, std::string("DATATYPE  ") + c.h5Type));
        EXPECT_TRUE(Has(header, "DATASPACE  SIMPLE { ( 5, 7 ) / ( 5, 7 ) }"));
        EXPECT_TRUE(Has(header, std::string("VALUE  ") + c.fill)) << header.substr(0, 2000);
        // Never-written values read as the fill value.
        const std::string values = H5dump({"-d", field, "-y", path}, &code);
        ASSERT_EQ(code, 0);
        // 5 rows of 7 columns make 35 values. The -y option drops the "(0,0):" index in front of
        // each line, which DataValues would otherwise collect as a value.
        EXPECT_EQ(DataValues(values), std::vector<std::string>(35, c.fill)) << values;
        // The HDF-EOS5 description of the grid and the kind attribute.
        const std::string meta = H5dump({"-d", "/HDFEOS INFORMATION/StructMetadata.0", path}, &code);
        // The inner quotes are accepted with or without a backslash, so the check does not depend
        // on how h5dump escapes them.
        EXPECT_TRUE(Has(meta, "GridName=\\\"Image Data\\\"") || Has(meta, "GridName=\"Image Data\"")) << meta;
        EXPECT_TRUE(Has(meta, "XDim=7") && Has(meta, "YDim=5"));
        const std::string sub = H5dump(
            {"-a", "/HDFEOS/ADDITIONAL/FILE_ATTRIBUTES/DataSetTypeSub", path}, &code);
        // "(0): " is the index h5dump prints before the first element, so this matches the stored
        // number and not a digit elsewhere in the dump.
        EXPECT_TRUE(Has(sub, "(0): " + std::to_string(c.subType))) << sub;
    }
    // Every new file is open in the tree.
    EXPECT_EQ(m_frame->Tree()->FileCount(), n);
}

TEST_F(EditorFixture, NewFileRefusesAFillValueOfAnotherType)
{
    // Each fill misses its type in another way: 256 is one above the unsigned 8-bit maximum, -1
    // has a sign, 1.5 a fraction, "abc" is no number and "1 " has a trailing space. In the last
    // two rows the fill is a plain 0, so it is the type number, 0 or 9, that is refused.
    const struct {
        int dataType;
        const char* fill;
    } cases[] = {{WvHdfBase::kUChar, "256"}, {WvHdfBase::kUInt, "-1"}, {WvHdfBase::kShort, "1.5"},
                 {WvHdfBase::kFloat, "abc"}, {WvHdfBase::kChar, "1 "}, {0, "0"}, {9, "0"}};
    for (const auto& c : cases) {
        // Created anew for each case, so the count of one box below belongs to this case alone.
        guitest::MessageBoxRecorder boxes;
        const std::string path = Path("bad.he5");
        EXPECT_EQ(m_frame->NewDataFile(path.c_str(), WvHdfBase::kL2A, c.dataType, 4, 4, c.fill, ""), 0)
            << c.fill;
        EXPECT_EQ(boxes.texts().size(), 1u);
        // The next case reuses this path, so a file left behind would also change what that case
        // tests: an existing file brings up the replace question.
        EXPECT_FALSE(talvtest::Exists(path));
    }
    EXPECT_EQ(m_frame->Tree()->FileCount(), 0);
}

TEST_F(EditorFixture, NewFileTakesThePointPartOfTheImportFile)
{
    const std::string source = Make("source.he5");  // Description "editor fixture", sub-type 4
    const std::string path = Path("new.he5");
    // The source has sub-type 4, which the table of the first test pairs with kL2A, while the new
    // file is kL2C. The two differ on purpose, so an import that also carried over the kind would
    // show.
    ASSERT_EQ(m_frame->NewDataFile(path.c_str(), WvHdfBase::kL2C, WvHdfBase::kFloat, 3, 2, "-999", source.c_str()),
              1);
    int code = -1;
    const std::string attributes = H5dump({"-A", "-g", "/HDFEOS/ADDITIONAL/FILE_ATTRIBUTES", path}, &code);
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(Has(attributes, "\"editor fixture\"")) << attributes;
    // The new file keeps its own kind.
    EXPECT_EQ(WvHdfBase::ReadVEXADataType(path.c_str()), WvHdfBase::kL2C);

    // An import file that cannot be read: the message, and the new file
    // stays as written.
    talvtest::WriteText(Path("junk.he5"), "not hdf");
    guitest::MessageBoxRecorder boxes;
    const std::string second = Path("second.he5");
    // A return of 0 does not mean that nothing was written: the product is created first and the
    // import follows. A refused fill value, by contrast, leaves no file.
    EXPECT_EQ(m_frame->NewDataFile(second.c_str(), WvHdfBase::kL2C, WvHdfBase::kFloat, 3, 2, "-999",
                                   Path("junk.he5").c_str()),
              0);
    EXPECT_EQ(boxes.texts().back(), "Failed to open import file.");
    EXPECT_TRUE(talvtest::Exists(second));
}

TEST_F(EditorFixture, NewDialogValidatesAndFollowsTheKind)
{
    // The dialog is never shown; the test sets its widgets by object name and reads the result
    // through GetData.
    WvDlgNewHdf dialog;
    WvNewHdfData data = dialog.GetData();
    EXPECT_EQ(data.kind, WvHdfBase::kL1B);
    EXPECT_EQ(data.columns, 5567u);
    EXPECT_EQ(data.rows, 5685u);
    EXPECT_EQ(data.dataType, WvHdfBase::kUInt);
    EXPECT_EQ(data.fillValue, "0");
    // The import path and its button stay disabled until the import box is checked.
    EXPECT_FALSE(dialog.findChild<QLineEdit*>("idc_1034")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("idc_1035")->isEnabled());

    // Choosing L2P after typing a size keeps the size.
    dialog.findChild<QLineEdit*>("idc_1000")->setText("100");
    // The position in the list selects the kind: 0 is kL1B, 4 is kL2P and, in the next test, 5 is
    // kL2AUX. Reordering the list breaks these tests.
    dialog.findChild<QComboBox*>("idc_1006")->setCurrentIndex(4);
    data = dialog.GetData();
    EXPECT_EQ(data.kind, WvHdfBase::kL2P);
    EXPECT_EQ(data.columns, 100u);
    // Type and fill value follow the kind, unlike the size: kL2P brings kFloat and -999, and going
    // back to kL1B restores kUInt and 0.
    EXPECT_EQ(data.dataType, WvHdfBase::kFloat);
    EXPECT_EQ(data.fillValue, "-999");
    dialog.findChild<QComboBox*>("idc_1006")->setCurrentIndex(0);
    EXPECT_EQ(dialog.GetData().dataType, WvHdfBase::kUInt);
    EXPECT_EQ(dialog.GetData().fillValue, "0");

    // Unchecking import empties its path.
    dialog.findChild<QCheckBox*>("idc_1033")->setChecked(true);
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("idc_1034")->isEnabled());
    dialog.findChild<QLineEdit*>("idc_1034")->setText("/some/file.he5");
    dialog.findChild<QCheckBox*>("idc_1033")->setChecked(false);
    EXPECT_EQ(dialog.GetData().importPath, "");

    // The rows fix the order of the checks, since only the first failure is reported: size, then
    // fill value, then path. The second row lacks all three and gets the size message; the third
    // lacks fill and path and gets the fill message. An empty message means the data is accepted.
    const struct {
        unsigned columns, rows;
        const char* fill;
        const char* path;
        const char* message;
    } cases[] = {{0, 5, "0", "a.he5", "Grid dimensions values is 0."},
                 {5, 0, "", "", "Grid dimensions values is 0."},
                 {5, 5, "", "", "Grid fillvalue value is empty."},
                 {5, 5, "0", "", "Select new hdf file."},
                 {5, 5, "0", "a.he5", ""}};
    for (const auto& c : cases) {
        WvNewHdfData d;
        d.columns = c.columns;
        d.rows = c.rows;
        d.fillValue = c.fill;
        d.newPath = c.path;
        EXPECT_EQ(dialog.Validate(d), c.message);
    }
}

TEST_F(EditorFixture, NewCommandCreatesOnOkAndNothingOnCancel)
{
    const std::string path = Path("made.he5");
    // The first function opens the dialog and the second drives it, ending with a click on one of
    // its buttons.
    guitest::RunModal([&] {
        m_frame->Commands()->Action("ID_FILE_NEW")->trigger();
        return 0;
    },
                      [&](QDialog* dialog) {
                          // The path is filled in even though Cancel follows, so the absent file
                          // is due to Cancel and not to a missing name.
                          dialog->findChild<QLineEdit*>("idc_1002")->setText(path.c_str());
                          dialog->findChild<QAbstractButton*>("IDCANCEL")->click();
                      });
    EXPECT_FALSE(talvtest::Exists(path));
    guitest::RunModal([&] {
        m_frame->Commands()->Action("ID_FILE_NEW")->trigger();
        return 0;
    },
                      [&](QDialog* dialog) {
                          dialog->findChild<QLineEdit*>("idc_1000")->setText("6");
                          dialog->findChild<QLineEdit*>("idc_1001")->setText("4");
                          // The fill value is not typed anywhere: it comes from this choice of
                          // kind, and the search for -999 at the end relies on it.
                          dialog->findChild<QComboBox*>("idc_1006")->setCurrentIndex(5);
                          // Import on with no path: created without importing.
                          dialog->findChild<QCheckBox*>("idc_1033")->setChecked(true);
                          dialog->findChild<QLineEdit*>("idc_1002")->setText(path.c_str());
                          dialog->findChild<QAbstractButton*>("IDOK")->click();
                      });
    ASSERT_TRUE(talvtest::Exists(path));
    EXPECT_EQ(WvHdfBase::ReadVEXADataType(path.c_str()), WvHdfBase::kL2AUX);
    ASSERT_EQ(m_frame->Tree()->FileCount(), 1);
    // The new file's field opens with its fill value in every cell.
    CWvDataGenView* view = m_frame->Tree()->OpenItemView(m_frame->Tree()->FindGridItem("made.he5", 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Grid()->Model()->columnCount(), 6);
    // 6 columns by 4 rows give 24 cells, so every cell must match.
    EXPECT_EQ(view->Grid()->FindAll("-999"), 24);
}

// New never writes over a file unasked: an unrelated file only after Yes,
// never the file open in the tree or the import file, however the path is
// written; a missing folder is refused by the writer.
TEST_F(EditorFixture, NewAsksBeforeReplacingAndNeverReplacesAnOpenOrImportFile)
{
    const std::string open = Make("open.he5");
    const std::string source = Make("source.he5");
    const std::string other = Path("other.he5");
    talvtest::WriteText(other, "a file of the user's");
    std::filesystem::create_symlink(open, Path("link.he5"));
    // Only open.he5 is opened. source.he5 stays out of the tree, so its refusal below can come
    // only from its being the import file.
    ASSERT_TRUE(m_frame->OpenDataFile(open.c_str()));
    // sha256sum prints 64 hex digits and then the file name; cutting at 64 leaves just the digest.
    const auto sum = [](const std::string& path) { return talvtest::RunProgram({"sha256sum", path}).substr(0, 64); };
    // The three refusals are answered with Yes, to show that consent does not get past them. They
    // reach the same file by different spellings: a symbolic link, a "/./" in the path, and an
    // import path that leaves the folder through ".." and comes back.
    const struct {
        std::string path;
        std::string import;
        int answer;
        const char* message;  // the start of the one box, after the path
        std::string unchanged;  // the file whose bytes must stay
    } cases[] = {
        {other, "", IDNO, " already exists.\nDo you want to replace it?", other},
        {Path("link.he5"), "", IDYES, " is open in the editor: close it before replacing it.", open},
        {Dir().string() + "/./open.he5", "", IDYES, " is open in the editor", open},
        {source, Dir().string() + "/../" + Dir().filename().string() + "/source.he5", IDYES, " is the import file",
         source},
    };
    for (const auto& c : cases) {
        const std::string before = sum(c.unchanged);
        Answer answer(c.answer);
        EXPECT_EQ(m_frame->NewDataFile(c.path.c_str(), WvHdfBase::kL2C, WvHdfBase::kFloat, 3, 2, "-999",
                                       c.import.c_str()),
                  0)
            << c.path;
        ASSERT_EQ(answer.texts.size(), 1u) << c.path;
        // rfind with position 0 tests for a prefix. The message must begin with the path as the
        // caller wrote it, so the link is named and not its target.
        EXPECT_EQ(answer.texts[0].rfind(c.path + c.message, 0), 0u) << answer.texts[0];
        EXPECT_EQ(sum(c.unchanged), before) << c.path;
    }
    EXPECT_EQ(m_frame->Tree()->FileCount(), 1);

    // Yes replaces the unrelated file with the new product.
    {
        // The block ends this Answer before the next one is created, so each counts only its own
        // boxes.
        Answer yes(IDYES);
        EXPECT_EQ(m_frame->NewDataFile(other.c_str(), WvHdfBase::kL2C, WvHdfBase::kFloat, 3, 2, "-999", ""), 1);
        EXPECT_EQ(yes.texts.size(), 1u);
    }
    EXPECT_EQ(WvHdfBase::ReadVEXADataType(other.c_str()), WvHdfBase::kL2C);
    // A missing folder: no question, the writer's reason, nothing made.
    {
        Answer yes(IDYES);
        const std::string missing = Path("none/new.he5");
        EXPECT_EQ(m_frame->NewDataFile(missing.c_str(), WvHdfBase::kL2C, WvHdfBase::kFloat, 3, 2, "-999", ""), 0);
        // With Yes ready as the answer, a replace question would have added a second box; the
        // single one is the failure message.
        ASSERT_EQ(yes.texts.size(), 1u);
        EXPECT_NE(yes.texts[0].find(missing), std::string::npos) << yes.texts[0];
        EXPECT_FALSE(talvtest::Exists(missing));
    }
}

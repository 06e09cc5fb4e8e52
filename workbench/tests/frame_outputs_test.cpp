// The workbench's writers of a file the user names, driven offscreen as a
// user drives them: the conversion dialogs, Convert to GeoTiff, Save As and
// map projection never write over the file they read or another file open
// in the tree, also through the names they derive; they ask once before an
// existing file is replaced (No writes nothing) and say why a folder is
// not there.
#include "FrameFixture.h"

#include "WvCommonCtrl/WvUIProgress.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvUIDataHeader.h"
#include "WvConvertMapProjection/WvUIDlgConvertMap.h"

#include "platform/messagebox.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using framefixture::kL1B;

// Every box's text; a question gets the answer given, any other box OK.
class Answering {
public:
    explicit Answering(int answer)
    {
        m_previous = platform::SetMessageBoxHook([this, answer](const std::string& text, const std::string&, UINT type) {
            texts.push_back(text);
            icons.push_back(type & MB_ICONMASK);
            return (type & MB_TYPEMASK) == MB_YESNO ? answer : IDOK;
        });
    }
    ~Answering() { platform::SetMessageBoxHook(m_previous); }
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;

    std::string All() const
    {
        std::string all;
        for (const std::string& t : texts)
            all += t + "\n--\n";
        return all;
    }
    std::vector<std::string> texts;
    std::vector<UINT> icons;

private:
    platform::MessageBoxHandler m_previous;
};

std::string Sum(const std::string& path) { return talvtest::Shell("sha256sum < '" + path + "' 2>/dev/null"); }

class FrameOutputsTest : public framefixture::FrameTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeFrame(16, 12, false));
        input_ = Path(kL1B);
        fs::create_directory(Path("sub"));
        fs::create_symlink(input_, Path("link.he5"));
        fs::create_hard_link(input_, Path("hard.he5"));
        // Other products open in the tree: a plain one and two whose names
        // the writers derive from an output.
        for (const char* name : {"open.he5", "x_3.he5", "y.img.hdr"})
            fs::copy_file(input_, Path(name));
        Open(input_);
        for (const char* name : {"open.he5", "x_3.he5", "y.img.hdr"})
            Open(Path(name));
        talvtest::WriteText(Path("mine.bin"), "someone's own file");
    }

    // Opens path into the tree; temporary: a result the workbench made.
    void Open(const std::string& path, int temporary = 0)
    {
        CStringArray paths;
        paths.Add(path.c_str());
        ASSERT_EQ(frame_->AddDataFiles(paths, temporary), 1) << path;
    }

    // The conversion command id in its dialog: the bands of the first file
    // and the output typed, then OK, and the conversion's progress gone.
    // True when the dialog stayed open, with nothing written.
    bool Convert(UINT id, const std::vector<int>& bands, const std::string& output)
    {
        bool stayed = false;
        guitest::RunModal([&] { return frame_->OnHeaderCommand(id, nullptr); },
                          [&](QDialog* dialog) {
                              auto* list = dialog->findChild<QListWidget*>("IDC_LIST_BAND");
                              for (int band : bands)
                                  list->item(band)->setSelected(true);
                              dialog->findChild<QLineEdit*>("IDC_EDIT_OUTPUT")->setText(QString::fromStdString(output));
                              dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                              EXPECT_TRUE(QTest::qWaitFor(
                                  [dialog] {
                                      for (const WvUIProgress* p : dialog->findChildren<WvUIProgress*>())
                                          if (p->isVisible())
                                              return false;
                                      return true;
                                  },
                                  30000));
                              stayed = dialog->isVisible();
                              if (stayed)
                                  dialog->reject();
                          });
        return stayed;
    }

    WvUIDataHeader* Header(int i) const { return WvTreeControl::HeaderOf(frame_->GetTree()->topLevelItem(i)); }

    // The sums of every file in the folder, to see that nothing changed.
    std::vector<std::string> Sums() const
    {
        std::vector<std::string> sums;
        for (const char* name : {kL1B, "open.he5", "x_3.he5", "y.img.hdr", "mine.bin"})
            sums.push_back(Sum(Path(name)));
        return sums;
    }

    std::string input_;
};

// The four conversion dialogs over every output that would lose data.
TEST_F(FrameOutputsTest, ConversionDialogsNeverLoseAFile)
{
    struct Converter {
        const char* name;
        UINT id;
        std::string derivedOnto;  // an output whose derived name is an open file; empty: none derived
    };
    const Converter converters[] = {
        {"binary", ID_CONVERT_BINARY, ""},
        {"text", ID_CONVERT_ASCII, ""},
        {"image", ID_CONVERT_IMAGE, Path("x.he5")},
        {"ENVI", ID_EXPORT_OTHER, Path("y.img")},
    };
    struct Case {
        const char* what;
        std::string output;
        const char* text;  // a piece of the one box shown
        std::vector<int> bands = {3};
    };
    const Case cases[] = {
        {"the input typed", input_, "The output file is one of the input files"},
        {"the input through ./", Dir().string() + "/./" + kL1B, "The output file is one of the input files"},
        {"the input through ../", Path("sub/../") + kL1B, "The output file is one of the input files"},
        {"the input through a symbolic link", Path("link.he5"), "The output file is one of the input files"},
        {"the input through a hard link", Path("hard.he5"), "The output file is one of the input files"},
        {"another open file", Path("open.he5"), "open.he5 is open; close it first."},
        {"an existing unrelated file, declined", Path("mine.bin"), "already exist"},
        {"a missing folder", Path("missing/out.bin"), "No such file or directory"},
    };
    for (const Converter& k : converters) {
        std::vector<Case> all(std::begin(cases), std::end(cases));
        if (!k.derivedOnto.empty())
            all.push_back({"a derived name onto an open file", k.derivedOnto, "is open; close it first.", {3, 4}});
        for (const Case& c : all) {
            SCOPED_TRACE(std::string(k.name) + ": " + c.what);
            const std::vector<std::string> before = Sums();
            Answering boxes(IDNO);
            EXPECT_TRUE(Convert(k.id, c.bands, c.output));
            ASSERT_EQ(boxes.texts.size(), 1u) << boxes.All();
            EXPECT_NE(boxes.texts[0].find(c.text), std::string::npos) << boxes.All();
            EXPECT_EQ(Sums(), before);
            EXPECT_FALSE(fs::exists(Path("missing")));
            EXPECT_FALSE(fs::exists(Path("x_4.he5")));
            EXPECT_FALSE(fs::exists(Path("y.img")));
        }
    }
}

// The question names every file a conversion would replace, its derived
// ones too; Yes writes them all, the end reported naming the file.
TEST_F(FrameOutputsTest, ConversionAsksOnceForEveryFileItReplaces)
{
    struct Case {
        const char* what;
        UINT id;
        std::vector<int> bands;
        std::vector<std::string> existing;  // in the order the question names them
        std::string output;
        const char* done;
        std::string written;  // the files the end names
    };
    const Case cases[] = {
        {"ENVI header only", ID_EXPORT_OTHER, {3}, {Path("e.img.hdr")}, Path("e.img"), "Convert finished",
         Path("e.img") + ", " + Path("e.img.hdr")},
        {"ENVI data and header", ID_EXPORT_OTHER, {3}, {Path("f.img"), Path("f.img.hdr")}, Path("f.img"),
         "Convert finished", Path("f.img") + ", " + Path("f.img.hdr")},
        {"one image of several", ID_CONVERT_IMAGE, {3, 4}, {Path("g_4.png")}, Path("g.png"), "Complete",
         Path("g_3.png") + ", " + Path("g_4.png")},
        {"binary", ID_CONVERT_BINARY, {3}, {Path("h.bin")}, Path("h.bin"), "Complete", Path("h.bin")},
    };
    for (int answer : {IDNO, IDYES})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (answer == IDYES ? ", yes" : ", no"));
            for (const std::string& file : c.existing)
                talvtest::WriteText(file, "old");
            Answering boxes(answer);
            EXPECT_EQ(Convert(c.id, c.bands, c.output), answer == IDNO);
            ASSERT_FALSE(boxes.texts.empty());
            std::string question = c.existing.size() == 1 ? c.existing[0] + " already exists.\nDo you want to replace it?"
                                                          : "These files already exist:";
            if (c.existing.size() > 1) {
                for (const std::string& file : c.existing)
                    question += "\n" + file;
                question += "\nDo you want to replace them?";
            }
            EXPECT_EQ(boxes.texts[0], question);
            if (answer == IDNO) {
                EXPECT_EQ(boxes.texts.size(), 1u) << boxes.All();
                for (const std::string& file : c.existing)
                    EXPECT_EQ(talvtest::ReadText(file), "old");
            } else {
                EXPECT_EQ(boxes.texts.back(), std::string(c.done) + " (file=" + c.written + ")") << boxes.All();
                EXPECT_EQ(boxes.icons.back(), MB_ICONINFORMATION);
                for (const std::string& file : c.existing)
                    EXPECT_NE(talvtest::ReadText(file), "old");
            }
        }
}

// Convert to GeoTiff: a name typed without extension is checked as the
// ".tif" the job writes; the product converted and other open files are
// refused, an existing file asked about.
TEST_F(FrameOutputsTest, GeoTiffChecksTheNameItWrites)
{
    fs::copy_file(input_, Path("scene.tif"));  // the product, also under a TIFF name
    Open(Path("scene.tif"));
    talvtest::WriteText(Path("shot.tif"), "someone's own picture");
    const int scene = 4;
    struct Case {
        const char* what;
        int file;  // the product converted
        std::string typed;
        const char* text;
    };
    const Case cases[] = {
        {"bare name of an existing file", 0, Path("shot"), "shot.tif already exists."},
        {"bare name of an open product", 0, Path("scene"), "scene.tif is open; close it first."},
        {"the product converted", scene, Path("sub/../scene.tif"), "The output file is one of the input files"},
        {"another open file", 0, Path("open.he5"), "open.he5 is open; close it first."},
    };
    ASSERT_EQ(Header(scene)->GetFullPath().str(), Path("scene.tif"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shot = Sum(Path("shot.tif")), product = Sum(Path("scene.tif"));
        Answering boxes(IDNO);
        guitest::RunModal([&] { return frame_->ConvertToGeoTiff(Header(c.file)); },
                          [&](QDialog* dialog) {
                              guitest::TypeFileName(dialog, QString::fromStdString(Dir().string()), QString::fromStdString(c.typed));
                          });
        ASSERT_EQ(boxes.texts.size(), 1u) << boxes.All();
        EXPECT_NE(boxes.texts[0].find(c.text), std::string::npos) << boxes.All();
        EXPECT_EQ(frame_->GetRunningJobCount(), 0);
        EXPECT_EQ(Sum(Path("shot.tif")), shot);
        EXPECT_EQ(Sum(Path("scene.tif")), product);
    }
}

// Save As never replaces another open product, asks before replacing any
// other file, and a failed move says the system's reason.
TEST_F(FrameOutputsTest, SaveAsLeavesOpenFilesAloneAndSaysWhyItFailed)
{
    const std::string temp = frame_->GetTempFolder().GetString();
    fs::copy_file(input_, temp + "/result.he5");
    Open(temp + "/result.he5", 1);
    const int result = 4;
    struct Case {
        const char* what;
        std::string typed;
        const char* text;
    };
    const Case cases[] = {
        {"another open product", Path("open.he5"), "open.he5 is open; close it first."},
        {"the input of the tree through a link", Path("link.he5"), "is open; close it first."},
        {"an existing unrelated file, declined", Path("mine.bin"), "mine.bin already exists."},
        {"a missing folder", Path("missing/kept.he5"), "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> before = Sums();
        Answering boxes(IDNO);
        guitest::RunModal([&] { return frame_->OnHeaderCommand(ID_SAVE_AS, Header(result)); },
                          [&](QDialog* dialog) {
                              guitest::TypeFileName(dialog, QString::fromStdString(Dir().string()),
                                                    QString::fromStdString(c.typed));
                          });
        ASSERT_EQ(boxes.texts.size(), 1u) << boxes.All();
        EXPECT_NE(boxes.texts[0].find(c.text), std::string::npos) << boxes.All();
        EXPECT_EQ(Sums(), before);
        EXPECT_TRUE(fs::exists(temp + "/result.he5"));
        EXPECT_TRUE(Header(result)->GetMeta()->IsTempFile());
    }
    Answering boxes(IDNO);
    EXPECT_EQ(frame_->SaveFileAs(Header(result), Path("missing").c_str(), "kept.he5"), 0);
    ASSERT_FALSE(boxes.texts.empty());
    EXPECT_NE(boxes.texts.back().find("No such file or directory"), std::string::npos) << boxes.All();
}

// A result moved to the place the user chose that cannot be read there
// (its bytes cut short before the move, so that the copy is whole and its
// reopen fails) is the user's file all the same: the box says it was saved
// and why it could not be opened, and closing it leaves it where it is.
TEST_F(FrameOutputsTest, SaveAsKeepsAMovedFileThatCannotBeOpenedAgain)
{
    const std::string temp = frame_->GetTempFolder().GetString();
    fs::copy_file(input_, temp + "/result.he5");
    Open(temp + "/result.he5", 1);
    const int result = 4;
    ASSERT_TRUE(Header(result)->GetMeta()->IsTempFile());
    const std::string bytes = talvtest::ReadText(temp + "/result.he5");
    talvtest::WriteText(temp + "/result.he5", bytes.substr(0, 100));
    const std::string saved = Path("sub/saved.he5");
    Answering boxes(IDYES);
    EXPECT_EQ(frame_->SaveFileAs(Header(result), Path("sub").c_str(), "saved.he5"), 0);
    ASSERT_EQ(boxes.texts.size(), 1u) << boxes.All();
    EXPECT_NE(boxes.texts[0].find("saved to " + saved + ", but it could not be opened again: "), std::string::npos)
        << boxes.All();
    EXPECT_EQ(boxes.texts[0].find("failed"), std::string::npos) << boxes.All();
    EXPECT_FALSE(Header(result)->GetMeta()->IsTempFile());
    EXPECT_EQ(talvtest::ReadText(saved), bytes.substr(0, 100));
    frame_->CloseFile(Header(result));
    EXPECT_EQ(talvtest::ReadText(saved), bytes.substr(0, 100));
    EXPECT_FALSE(fs::exists(temp + "/result.he5"));
}

// Map projection's new file never replaces another product open in the
// tree, also when the user would agree to replace it.
TEST_F(FrameOutputsTest, MapProjectionRefusesAnotherOpenFile)
{
    Answering boxes(IDYES);
    WvUIDlgConvertMap dialog(Header(0), nullptr, Dir().c_str());
    dialog.SetOpenFiles(frame_->OutputGuard(nullptr).open);
    dialog.show();
    dialog.findChild<QLineEdit*>("idc_10004")->setText(QString::fromStdString(Path("open")));
    dialog.findChild<QLineEdit*>("idc_10006")->setText("converted");
    const std::vector<std::string> before = Sums();
    dialog.findChild<QPushButton*>("idc_10022")->click();
    QTest::qWait(50);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(boxes.texts.size(), 1u) << boxes.All();
    EXPECT_EQ(boxes.texts[0], Path("open.he5") + " is open; close it first.");
    EXPECT_EQ(Sums(), before);
}

// The unattended conversions refuse an output whose derived names reach
// their input, however spelled: the ENVI header, an image per band.
TEST_F(FrameOutputsTest, CommandLineRefusesDerivedNamesOfItsInput)
{
    fs::copy_file(input_, Path("y.hdr"));
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        std::vector<std::string> unmade;
    };
    const Case cases[] = {
        {"ENVI header", {"-convert_envi", "-" + Path("y.hdr"), "-" + Path("y"), "-0"}, Path("y.hdr"), {Path("y")}},
        {"ENVI header through ../", {"-convert_envi", "-" + Path("y.hdr"), "-" + Path("sub/../y"), "-0"},
         Path("y.hdr"), {Path("y")}},
        {"image of a band", {"-convert_image", "-" + Path("x_3.he5"), "-" + Path("x.he5"), "-3,4"}, Path("x_3.he5"),
         {Path("x_4.he5"), Path("x.he5")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = Sum(c.input);
        std::string line = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 '") + TALV + "'";
        for (const std::string& a : c.args)
            line += " '" + a + "'";
        const std::string status = talvtest::Shell(line + " 2>'" + Path("stderr.txt") + "' >/dev/null; echo $?");
        const std::string messages = talvtest::ReadText(Path("stderr.txt"));
        EXPECT_EQ(status, "1") << messages;
        EXPECT_NE(messages.find("The output file is one of the input files"), std::string::npos) << messages;
        EXPECT_EQ(Sum(c.input), before);
        for (const std::string& file : c.unmade)
            EXPECT_FALSE(fs::exists(file)) << file;
    }
}

}  // namespace

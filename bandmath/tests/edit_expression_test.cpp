// The expression editor: the trial evaluation selecting the character at
// the error, the keys, undo, binding rules and the image chooser.
#include "BandmathScene.h"

#include "WvBandmath/WvDlgEditExpression.h"
#include "WvBandmath/WvDlgSelectBand.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/OutputCheck.h"
#include "WvCommonObj/WvObjectTreeItem.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace {

// The dialog receives a raw pointer into bindings, so the array must stay declared before it: it
// is then zeroed before the dialog is constructed and destroyed after it. Tests read the array
// directly to see what the dialog has bound.
struct Editor {
    std::array<WvObjectTreeItem*, WvDlgEditExpression::kVariables> bindings{};
    WvDlgEditExpression dialog;

    explicit Editor(BandmathScene& scene) : dialog(&scene.headers, bindings.data()) { dialog.show(); }
    void Click(const char* id)
    {
        // A failed ASSERT returns from Click alone, so after a wrong id the test is marked failed
        // but carries on with its next statement.
        auto* button = dialog.findChild<QPushButton*>(id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    QLineEdit* Expression() { return dialog.findChild<QLineEdit*>("idc_6010"); }
};

TEST(EditExpressionTest, TrialEvaluationSelectsTheErrorPosition)
{
    BandmathScene scene;
    struct Case {
        const char* expression;
        int position;          // 0: the evaluation succeeds
        const char* selected;  // the character the edit selects
        const char* unknown = nullptr;  // the name the error says it did not know
    };
    // Positions count from 1. In "<A>*-3" the minus is the fifth character, and in "(<A>+1))" the
    // surplus parenthesis is the eighth. "<A>+<C>" has only seven characters, so position 8 lies
    // just past its end and nothing can be selected.
    const Case cases[] = {
        {"(<A>-<B>)/(<A>+<B>)", 0, ""},
        {"sqrt(<A>)+<B>^2", 0, ""},
        {"<A>*-3", 5, "-"},
        {"(<A>+1))", 8, ")"},
        {"sqr(<A>)", 1, "s", "sqr"},
        {"<A>+<C>", 8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        // Made anew for each case, so the texts compared below hold only that case's messages.
        guitest::MessageBoxRecorder recorder;
        Editor editor(scene);
        // Only A and B are bound. C stays unbound, which is what makes the last case fail.
        ASSERT_EQ(editor.dialog.SetDataImage(0, scene.Item(0, 0)), 1);
        ASSERT_EQ(editor.dialog.SetDataImage(1, scene.Item(0, 1)), 1);
        editor.dialog.SetExpression(c.expression);
        editor.Click("IDOK");
        if (c.position == 0) {
            EXPECT_EQ(editor.dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(recorder.texts().empty());
            continue;
        }
        // The leading space belongs to the message, and both the box and the label are compared
        // with it exactly.
        std::string error = " Error found on position " + std::to_string(c.position);
        if (c.unknown)
            error += std::string(": unknown name \"") + c.unknown + "\" (variables are written <A> to <H>)";
        EXPECT_TRUE(editor.dialog.isVisible()) << "the editor stays open";
        EXPECT_EQ(recorder.texts(), std::vector<std::string>{error});
        QLabel* output = editor.dialog.findChild<QLabel*>("idc_6064");
        EXPECT_EQ(output->text().toStdString(), error);
        // Shown as written, and drawn whole, "<A> to <H>" included (a few
        // pixels of side bearing aside), where the label has the room.
        EXPECT_EQ(output->textFormat(), Qt::PlainText);
        // Trimmed because the leading space takes up width but draws no pixels.
        const int needed = output->fontMetrics().horizontalAdvance(output->text().trimmed());
        // The text must fill the smaller of its own width and the label's, less two average
        // characters. Text of 300 pixels in a label of 200, with characters averaging 7, must
        // therefore draw at least 186.
        EXPECT_GE(guitest::DrawnTextWidth(output),
                  std::min(needed, output->contentsRect().width()) - 2 * output->fontMetrics().averageCharWidth());
        EXPECT_EQ(editor.Expression()->selectedText().toStdString(), c.selected);
        // Without a selection QLineEdit reports a start of -1, so the start is compared only where
        // a character is expected. It counts from 0 while the message counts from 1: position 5 is
        // index 4.
        if (*c.selected) {
            EXPECT_EQ(editor.Expression()->selectionStart(), c.position - 1);
        }
    }
}

// The expression and its message are the data; the trial of OK needs the
// images, so Validate refuses no text and the trial still keeps the editor.
TEST(EditExpressionTest, DataIsTheExpressionAndItsMessage)
{
    BandmathScene scene;
    guitest::MessageBoxRecorder recorder;
    Editor editor(scene);
    editor.dialog.SetData({"<A>+1", "ndvi"});
    EXPECT_EQ(editor.Expression()->text(), "<A>+1");
    EXPECT_EQ(editor.dialog.findChild<QLineEdit*>("idc_6087")->text(), "ndvi");
    // Typed into the field after SetData, so GetData has to return the current text and not the
    // one it was given.
    editor.Expression()->setText("(<A>+1))");
    const WvEditExpressionData data = editor.dialog.GetData();
    EXPECT_EQ(data.expression, CString("(<A>+1))"));
    EXPECT_EQ(data.message, CString("ndvi"));
    // No image is bound yet, and still the empty text, the unbalanced one and the one naming two
    // unbound variables all pass.
    for (const char* text : {"", "(<A>+1))", "<A>*<B>"})
        EXPECT_EQ(editor.dialog.Validate({text, ""}), "") << text;
    // With A bound, the surplus parenthesis is all that is wrong with the text, so the single
    // message counted below comes from it.
    ASSERT_EQ(editor.dialog.SetDataImage(0, scene.Item(0, 0)), 1);
    editor.Click("IDOK");
    EXPECT_TRUE(editor.dialog.isVisible());
    EXPECT_EQ(recorder.texts().size(), 1u);
}

TEST(EditExpressionTest, KeysAppendUndoSwapsAndTheSquareRootKeyIsTheEvaluators)
{
    BandmathScene scene;
    guitest::MessageBoxRecorder recorder;
    Editor editor(scene);
    // A has to be bound before its key is pressed, since the key of an unbound variable opens the
    // chooser instead of adding text.
    ASSERT_EQ(editor.dialog.SetDataImage(0, scene.Item(0, 0)), 1);
    // Eight clicks add eight pieces in this order: "sqrt(", "<A>", ")", "+", "2", ".", "5" and
    // "^2".
    for (const char* id : {"idc_6068", "idc_6040", "idc_6029", "idc_6027", "idc_6015", "idc_6023", "idc_6018",
                           "idc_6038"})
        editor.Click(id);
    EXPECT_EQ(editor.Expression()->text(), "sqrt(<A>)+2.5^2");
    editor.Click("idc_6074");
    EXPECT_EQ(editor.Expression()->text(), "");
    editor.Click("idc_6081");
    EXPECT_EQ(editor.Expression()->text(), "sqrt(<A>)+2.5^2");
    // Undo exchanges the current text with the previous one, so the first of these clicks brings
    // back the empty text and the second the expression.
    editor.Click("idc_6081");
    editor.Click("idc_6081");
    EXPECT_EQ(editor.Expression()->text(), "sqrt(<A>)+2.5^2") << "undo twice restores the text before the first";
    // Acceptance shows that the evaluator knows the name the square root key inserts; a name it
    // does not know, such as "sqr", would keep the editor open.
    editor.Click("IDOK");
    EXPECT_EQ(editor.dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(recorder.texts().empty());
}

TEST(EditExpressionTest, ImagesOfAnotherSizeAreRefused)
{
    BandmathScene scene;
    guitest::MessageBoxRecorder recorder;
    Editor editor(scene);
    ASSERT_EQ(editor.dialog.SetDataImage(0, scene.Item(0, 0)), 1);
    EXPECT_EQ(editor.dialog.SetDataImage(1, scene.Item(1, 0)), 0);
    EXPECT_EQ(recorder.texts(),
              std::vector<std::string>{"Bandmath target dataset/target images must have same dimensions.\r\n"
                                       "Current dim size (30,20)"});
    // The refused image leaves its variable unbound, while the first image's name and size stay as
    // they were.
    EXPECT_EQ(editor.dialog.CheckDataImage(1), 0);
    EXPECT_EQ(editor.dialog.findChild<QLineEdit*>("idc_6048")->text().toStdString(),
              "ARDE_VEXA_L2A_GA_20071018030000.he5:CHL Image Pixel Values");
    int width = 0, height = 0;
    editor.dialog.GetDim(width, height);
    EXPECT_EQ(width, 30);
    EXPECT_EQ(height, 20);
}

TEST(EditExpressionTest, AnUnboundVariableOpensTheChooserWhichBindsIt)
{
    BandmathScene scene;
    guitest::MessageBoxRecorder recorder;
    Editor editor(scene);
    // The click does not return until the chooser closes, so the second function has to operate
    // the chooser from within its modal loop.
    guitest::RunModal(
        [&] {
            editor.Click("idc_6041");
            return 0;
        },
        [&](QDialog* chooser) {
            EXPECT_EQ(chooser->windowTitle(), "Select Target Data Image");
            auto* files = chooser->findChild<QComboBox*>("idc_6002");
            auto* images = chooser->findChild<QComboBox*>("idc_6003");
            EXPECT_EQ(files->count(), 2) << "every opened file";
            // The second entry is taken in both combos, so that the binding expected below,
            // Item(1, 1), cannot come from choosing the first entries.
            files->setCurrentIndex(1);
            images->setCurrentIndex(1);
            chooser->findChild<QPushButton*>("IDOK")->click();
        });
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{"First, select target data image."});
    EXPECT_EQ(editor.Expression()->text(), "") << "nothing inserted";
    EXPECT_EQ(editor.bindings[1], scene.Item(1, 1));
    EXPECT_EQ(editor.dialog.GetSrcDataSetType(), 2) << "later choices keep to the file type";
    // B is bound by now, so the same key adds its text at once and needs no RunModal around it.
    editor.Click("idc_6041");
    EXPECT_EQ(editor.Expression()->text(), "<B>");
}

TEST(EditExpressionTest, ChooserValidateWantsAnImageOfADescribedFile)
{
    BandmathScene scene;
    WvDlgSelectBand chooser(&scene.headers, nullptr);
    // Not null, yet refused with the same message as null: Validate looks at what the item holds
    // and not just at the pointer.
    WvObjectTreeItem undescribed(nullptr, 0);
    const std::pair<WvObjectTreeItem*, QString> cases[] = {
        {scene.Item(0, 0), ""},
        {scene.Item(1, 1), ""},
        {nullptr, "No available data image"},
        {&undescribed, "No available data image"},
    };
    for (const auto& [item, message] : cases)
        EXPECT_EQ(chooser.Validate({item}), message);
}

}  // namespace

namespace {

// Export writes the record an INI reader sees; Import brings it back.
TEST(EditExpressionTest, ExportAndImportTheExpressionFile)
{
    BandmathScene scene;
    guitest::MessageBoxRecorder recorder;
    const std::string file = scene.folder / "ndi.ini";
    // Presses Export or Import and answers the file dialog it opens with the one path in file, so
    // both directions use the same file.
    const auto choose = [&](Editor& editor, const char* button) {
        guitest::RunModal(
            [&] {
                editor.Click(button);
                return 0;
            },
            [&](QDialog* chooser) {
                auto* files = qobject_cast<QFileDialog*>(chooser);
                ASSERT_NE(files, nullptr);
                // The folder's listing lands on a thread and resets the
                // chosen name: choose once it is in.
                guitest::WaitForFolderListing(files);
                files->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(file));
                // QFileDialog declares accept as protected, so it is invoked by name through the
                // meta-object.
                QMetaObject::invokeMethod(files, "accept");
            });
    };
    {
        // The block destroys the exporting editor, so the expression and message checked after
        // Import can only have come from the file.
        Editor editor(scene);
        editor.dialog.SetExpression("(<A>-<B>)/(<A>+<B>)");
        editor.dialog.SetInOutMsg("normalised difference");
        choose(editor, "idc_6086");
    }
    EXPECT_EQ(talvtest::IniValue(file, "BANDMATH", "EXPRESSION"), "(<A>-<B>)/(<A>+<B>)");
    EXPECT_EQ(talvtest::IniValue(file, "BANDMATH", "MSG"), "normalised difference");
    Editor editor(scene);
    choose(editor, "idc_6085");
    EXPECT_EQ(editor.Expression()->text(), "(<A>-<B>)/(<A>+<B>)");
    EXPECT_EQ(editor.dialog.GetInOutMsg().GetString(), std::string("normalised difference"));
    EXPECT_TRUE(recorder.texts().empty());

    talvtest::WriteText(file, "not an expression file");
    Editor other(scene);
    choose(other, "idc_6085");
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{"Import Failed"});
}

// Export never writes over a file open in the program, and replaces another
// file only after Yes: whole, none of its sections kept.
TEST(EditExpressionTest, ExportReplacesWholeAndNeverAnOpenFile)
{
    BandmathScene scene;
    const std::string product = talvtest::ReadText(scene.other), file = scene.folder / "mine.ini";
    talvtest::WriteText(file, "[MYSECTION]\nmykey=precious value\n");
    // Each call exports the same expression from a new editor; only the typed name differs.
    const auto exportTo = [&](const std::string& name) {
        Editor editor(scene);
        editor.dialog.SetExpression("<A>*2");
        guitest::RunModal(
            [&] {
                editor.Click("idc_6086");
                return 0;
            },
            [&](QDialog* chooser) {
                guitest::TypeFileName(chooser, QString::fromStdString(scene.folder.Path()),
                                      QString::fromStdString(name));
            });
    };
    const std::string question = file + " already exists.\nDo you want to replace it?";
    {
        // The recorder answers No. The open file is refused outright without a question, while the
        // other file gets the question, and both must keep their bytes.
        guitest::MessageBoxRecorder recorder;
        exportTo(scene.other);
        exportTo(file);
        EXPECT_EQ(recorder.texts(), (std::vector<std::string>{scene.other + " is open; close it first.", question}));
    }
    EXPECT_EQ(talvtest::ReadText(scene.other), product);
    EXPECT_EQ(talvtest::ReadText(file), "[MYSECTION]\nmykey=precious value\n");
    {
        // Declared in a block of its own, after the recorder above is gone, so that the same
        // question is now answered Yes.
        talvtest::AnswerYes answers;
        exportTo(file);
        EXPECT_EQ(answers.texts(), std::vector<std::string>{question});
    }
    EXPECT_EQ(talvtest::IniValue(file, "BANDMATH", "EXPRESSION"), "<A>*2");
    // The old section must be gone: writing just the BANDMATH keys into the existing file would
    // have kept it.
    EXPECT_EQ(talvtest::IniValue(file, "MYSECTION", "mykey"), "<missing>");
}

}  // namespace

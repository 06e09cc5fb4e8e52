// The entry editors' checks as tables: every case of Validate, and that a
// refused OK keeps the editor open with the field at fault focused.
#include "WvSupplement/WvUIEditEntry.h"
#include "WvSupplement/WvUIEditListItem.h"
#include "WvUtil/WvTitleBar.h"

#include "TalvTest/GuiTest.h"
#include "WvParm/WvDataParmLRIT.h"
#include "WvParm/WvDataParmSCM.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <vector>

namespace {

// An empty message means that the texts are accepted.
struct Case {
    std::vector<QString> texts;
    QString message;
};

// Fields are checked from left to right and the first fault decides: with the name "a/b" and the
// delta "x" the name's message comes. Spaces around a number are accepted, as in " 5 ", while
// "1.5" and "1e3" are refused because these fields hold whole numbers. An empty name gets the same
// message as a path.
TEST(EntryEditors, EntryValidateRefusesTheFirstFieldNotOfItsKind)
{
    guitest::App();
    WvParmLRIT entry;
    WvUIEditLRIT editor(&entry);
    // File ID, Data ID, Name, UTC Delta, Sequential Num.
    const Case cases[] = {
        {{"4", "18", "CHL", "-9", "0"}, ""},
        {{" 5 ", "18", "CHL_2", "9", "12"}, ""},
        {{"four", "18", "CHL", "0", "0"}, "Please enter a number."},
        {{"4", "1.5", "CHL", "0", "0"}, "Please enter a number."},
        {{"4", "18", "../CHL", "0", "0"}, "Please enter a name without a path."},
        {{"4", "18", "", "0", "0"}, "Please enter a name without a path."},
        {{"4", "18", "CHL", "", "0"}, "Please enter a number."},
        {{"4", "18", "a/b", "x", "0"}, "Please enter a name without a path."},
        {{"4", "18", "CHL", "0", "1e3"}, "Please enter a number."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor.Validate({c.texts}), c.message) << c.texts[0].toStdString() << c.texts[2].toStdString();
    // The editor opens with the entry's values.
    EXPECT_EQ(editor.GetData().texts, (std::vector<QString>{"4", "18", "CHL", "0", "0"}));
}

TEST(EntryEditors, EntryFloatFieldsRefuseWhatIsNotAFiniteNumber)
{
    guitest::App();
    WvSCM entry{};
    WvUIEditSCM editor(&entry);
    const std::vector<QString> good = {"0", "0", "5567", "5685", "20", "1", "0.125", "70"};
    EXPECT_EQ(editor.Validate({good}), "");
    // Each bad text replaces the seventh of eight good fields, so that field alone can be the
    // reason. Text such as "inf" and "nan", which number parsers often take, is refused, and so is
    // a decimal comma.
    for (const QString bad : {"inf", "nan", "1,5", "sigma", ""}) {
        std::vector<QString> texts = good;
        texts[6] = bad;
        EXPECT_EQ(editor.Validate({texts}), "Please enter a number.") << bad.toStdString();
    }
}

// Rows 0 and 2 are set, so rows 1 and 3 stay hidden and their texts are ignored: "hidden" and
// "rows" pass. A shown row must hold a number, and unlike the whole-number fields it accepts
// "-1e3".
TEST(EntryEditors, ListItemValidateLooksAtShownRowsOnly)
{
    guitest::App();
    WvUIEditListItem editor;
    editor.SetItem(0, 1.0f, "Min :");
    editor.SetItem(2, 2.0f, "Max :");
    const Case cases[] = {
        {{"1", "", "2.5", ""}, ""},
        {{" -1e3 ", "hidden", "0", "rows"}, ""},
        {{"one", "", "2", ""}, "Please enter a number."},
        {{"1", "", "", ""}, "Please enter a number."},
        {{"1", "2", "x", "4"}, "Please enter a number."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor.Validate({{c.texts[0], c.texts[1], c.texts[2], c.texts[3]}}), c.message)
            << c.texts[0].toStdString() << "|" << c.texts[2].toStdString();
}

TEST(EntryEditors, ARefusedOkFocusesTheFieldAtFaultAndKeepsTheValues)
{
    guitest::App();
    guitest::MessageBoxRecorder boxes;
    WvUIEditListItem editor;
    editor.SetItem(0, 1.0f, "Min :");
    editor.SetItem(1, 2.0f, "Max :");
    int result = 0;
    // The assignment inside the lambda keeps DoModal's code for the check after the loop has
    // ended.
    guitest::RunModal([&] { return result = editor.DoModal(); },
                      [&](QDialog* dialog) {
                          // The edit of row 1: the rows' ids count up from 23006.
                          auto* second = dialog->findChild<QLineEdit*>("idc_23007");
                          second->setText("two");
                          dialog->findChild<QPushButton*>("IDOK")->click();
                          EXPECT_TRUE(dialog->isVisible());
                          EXPECT_EQ(dialog->focusWidget(), second);
                          // The whole text is selected, so that typing replaces it.
                          EXPECT_EQ(second->selectedText(), "two");
                          // The refused OK left the loop running; without this call DoModal would
                          // not return.
                          dialog->reject();
                      });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Please enter a number."});
    // The typed "two" has not reached the stored value.
    EXPECT_EQ(editor.GetValue(1), 2.0f);
}

// The row editor opens wide enough for the window manager to draw its
// title whole: the title is set only when it opens.
TEST(EntryEditors, ListItemOpensWideEnoughForItsTitle)
{
    guitest::App();
    WvUIEditListItem editor;
    editor.SetItem(0, 1.0f, "A :");
    editor.SetTitle("Atmospheric Correction Edit");
    int width = 0, need = 0;
    guitest::RunModal([&] { return editor.DoModal(); },
                      [&](QDialog* dialog) {
                          // Both widths are taken while the dialog is open, because its title is
                          // set on opening.
                          width = dialog->width();
                          need = WvTitleBar::Width(dialog);
                          dialog->reject();
                      });
    EXPECT_GE(width, need);
    // Guards the comparison above: a needed width near 0 would let it pass for a dialog of nearly
    // any size.
    EXPECT_GT(need, 150);
}

}  // namespace

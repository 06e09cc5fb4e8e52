// The schedule pages and the schedule dialog: what OK writes into the three
// files (diffed against expected files), the refusals that write nothing,
// and the rules of the pages over a record.
#include "WvScheduleL2/WvUIDlgSetSchedule.h"
#include "WvScheduleL2/WvUITabSchL2N.h"
#include "WvScheduleL2/WvUITabSchL3.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include "WvParm/WvDataScheduleL2N.h"
#include "WvParm/WvDataScheduleL3.h"
#include "WvUtil/WvComboBoxEx.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>
#include <string>
#include <vector>

namespace {

// Files() reads in this order, so two of its results can be compared position by position.
const char* const kFiles[] = {"workschedule_normal.ini", "workschedule_secondary.ini", "workschedule_daily.ini"};

// A missing widget is reported by its id but does not end the test; the caller gets the null
// pointer.
template <class W>
W* Find(QWidget* parent, const char* id)
{
    W* widget = parent->findChild<W*>(id);
    EXPECT_NE(widget, nullptr) << id;
    return widget;
}

// setChecked does not emit clicked, so slots tied to that signal, like the one that enables the
// species combo, do not run. Use click() where they matter.
void SetCheck(QWidget* parent, const char* id, bool on)
{
    Find<QCheckBox>(parent, id)->setChecked(on);
}

// Answers every box with `answer` and keeps the texts.
class Answering {
public:
    // Puts the hook in place for the lifetime of the object and remembers the one before it. The
    // hook holds a pointer to this object, so the object must stay where it was built.
    explicit Answering(int answer)
    {
        m_previous = platform::SetMessageBoxHook([this, answer](const std::string& text, const std::string&, UINT) {
            texts.push_back(text);
            return answer;
        });
    }
    // Restores the former hook, so a later box does not reach a destroyed object.
    ~Answering() { platform::SetMessageBoxHook(m_previous); }
    std::vector<std::string> texts;

private:
    platform::MessageBoxHandler m_previous;
};

class ScheduleDialogTest : public talvtest::TempFolderTest {
protected:
    // Qt needs an application object before the first widget is made.
    void SetUp() override { guitest::App(); }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> texts;
        for (const char* name : kFiles)
            texts.push_back(talvtest::ReadText(Path(name)));
        return texts;
    }

    // Opens the dialog over the folder, lets edit change it, presses OK
    // and closes it if it stayed open; true when OK closed it.
    bool PressOk(const std::function<void(QDialog*)>& edit)
    {
        WvUIDlgSetSchedule dialog(Dir().c_str());
        bool closedByOk = false;
        guitest::RunModal([&] { return dialog.exec(); },
                          [&](QDialog* shown) {
                              edit(shown);
                              Find<QPushButton>(shown, "IDOK")->click();
                              // The click returns after OK has been handled, message boxes
                              // included, so a dialog that is still visible has refused.
                              closedByOk = !shown->isVisible();
                              // A refused dialog has to be ended here, or exec() would not return
                              // and the test would hang.
                              if (!closedByOk)
                                  shown->reject();
                          });
        return closedByOk;
    }
};

TEST_F(ScheduleDialogTest, OkWritesTheThreeSchedulesAsThePagesSay)
{
    Answering yes(IDYES);
    EXPECT_TRUE(PressOk([](QDialog* d) {
        auto* tabs = Find<QTabWidget>(d, "idc_18084");
        // An ASSERT leaves only this function, not the test: OK is still pressed afterwards and
        // the failure is recorded.
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(0), "Level-2 Products");
        EXPECT_EQ(tabs->tabText(1), "Other Hourly Products");
        EXPECT_EQ(tabs->tabText(2), "Level-3 Products");
        // Level 2: no VIS and no dust, CDOM on server 1.
        SetCheck(d, "idc_18076", false);
        SetCheck(d, "idc_18074", false);
        // Server 1 is the highest id the page accepts, so this also covers the upper limit on the
        // way to the file.
        Find<QLineEdit>(d, "idc_18029")->setText("1");
        // Post-processing: level-1B areas instead of LRIT.
        SetCheck(d, "idc_18113", false);
        SetCheck(d, "idc_18117", true);
        // Daily: no RI, minimum merging, squid, no WCV.
        SetCheck(d, "idc_18105", false);
        Find<QRadioButton>(d, "idc_19001")->setChecked(true);
        // Entry 1 is Squid, which the page stores as mode 1 of the FGI work.
        Find<WvComboBoxEx>(d, "idc_20000")->setCurrentIndex(1);
        SetCheck(d, "idc_18112", false);
    }));
    // Comparing the whole list proves that the confirmation was the only box; a refusal would add
    // or replace a text.
    EXPECT_EQ(yes.texts, std::vector<std::string>{"Do you want change the work schedule?"});
    for (const char* name : kFiles)
        EXPECT_EQ(talvtest::ReadText(Path(name)), talvtest::ReadText(std::string(EXPECTED_DIR) + "/" + name))
            << name;
}

TEST_F(ScheduleDialogTest, RefusalsKeepTheDialogOpenAndWriteNothing)
{
    { WvUIDlgSetSchedule created(Dir().c_str()); }  // the defaults
    // The dialog made just before has created the files with their defaults, so there is something
    // to compare with after each refusal.
    const std::vector<std::string> before = Files();
    struct Case {
        const char* what;
        int answer;
        std::function<void(QDialog*)> edit;
        std::vector<std::string> texts;
    };
    // The first three edits break a page rule and must show that rule's message alone, without the
    // confirmation. The last edit is valid, so it gets as far as the question, and the answer No
    // stops it.
    const Case cases[] = {
        {"server 2", IDYES, [](QDialog* d) { Find<QLineEdit>(d, "idc_18023")->setText("2"); },
         {"Maximum server count  is 2."}},
        {"server not a byte", IDYES, [](QDialog* d) { Find<QLineEdit>(d, "idc_18032")->setText("256"); },
         {"Please enter an integer between 0 and 255."}},
        {"Kd490 without CHL", IDYES, [](QDialog* d) { SetCheck(d, "idc_18070", false); },
         {"KD product is in need of Lw and nLw and Rrs and CHL and IOP."}},
        {"answered No", IDNO, [](QDialog* d) { SetCheck(d, "idc_18076", false); },
         {"Do you want change the work schedule?"}},
    };
    // The cases share one folder. As none of them may write, each starts from the same files as
    // the one before.
    for (const Case& c : cases) {
        Answering answer(c.answer);
        EXPECT_FALSE(PressOk(c.edit)) << c.what;
        EXPECT_EQ(answer.texts, c.texts) << c.what;
        EXPECT_EQ(Files(), before) << c.what;
    }
}

TEST_F(ScheduleDialogTest, ValidateNamesTheFirstPagesFault)
{
    WvUIDlgSetSchedule dialog(Dir().c_str());
    // Taken once as a valid starting point; the cases below change copies of it.
    const WvSetScheduleData read = dialog.GetData();
    // The columns of the level-2 page: Lw, nLw, Rrs, CDOM, TSS, CHL, IOP, Kd490, VIS, RI, Dust, Land.
    constexpr int kCHL = 5, kKd = 7, kVIS = 8, kDust = 10;
    using Change = void (*)(WvSetScheduleData&);
    // Plain function pointers will do because the lambdas capture nothing; the column numbers are
    // compile-time constants and can be used without a capture.
    struct Case {
        const char* name;
        Change change;
        std::string message;
    };
    // Most cases break one rule. The cases with two faults fix the precedence: number format,
    // product order, server limit, and the level-2 page before the daily one.
    const Case cases[] = {
        {"as read", [](WvSetScheduleData&) {}, ""},
        {"a server id with blanks", [](WvSetScheduleData& d) { d.normal.servers[kVIS] = " 1 "; }, ""},
        {"server 2", [](WvSetScheduleData& d) { d.normal.servers[kCHL] = "2"; }, "Maximum server count  is 2."},
        {"server 256", [](WvSetScheduleData& d) { d.normal.servers[kKd] = "256"; },
         "Please enter an integer between 0 and 255."},
        {"server not a number", [](WvSetScheduleData& d) { d.normal.servers[kDust] = "one"; },
         "Please enter an integer between 0 and 255."},
        {"a byte before the order",
         [](WvSetScheduleData& d) {
             // Without CHL the order is broken too, since Kd490 needs it, yet "-1" is not a byte
             // and must be reported first.
             d.normal.on[kCHL] = false;
             d.normal.servers[kDust] = "-1";
         },
         "Please enter an integer between 0 and 255."},
        {"Kd490 without CHL", [](WvSetScheduleData& d) { d.normal.on[kCHL] = false; },
         "KD product is in need of Lw and nLw and Rrs and CHL and IOP."},
        {"the order before server 2",
         [](WvSetScheduleData& d) {
             // Both faults belong to the level-2 page: the missing CHL has to win over server 2,
             // which is a valid byte and fails only at the limit.
             d.normal.on[kCHL] = false;
             d.normal.servers[kVIS] = "2";
         },
         "KD product is in need of Lw and nLw and Rrs and CHL and IOP."},
        {"other works off", [](WvSetScheduleData& d) { d.other.fill(false); }, ""},
        {"PP without daily Kd490", [](WvSetScheduleData& d) { d.daily.daily[4] = false; },
         "PP product is in need of PRE and Daily-CHL and Daily-Kd490."},
        {"the level-2 page first",
         [](WvSetScheduleData& d) {
             // Band 4 of the daily page is Kd490, which PP needs. Server 2 on the level-2 page
             // must hide that fault.
             d.daily.daily[4] = false;
             d.normal.servers[kCHL] = "2";
         },
         "Maximum server count  is 2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that changes do not add up.
        WvSetScheduleData data = read;
        c.change(data);
        // The changed data is not put into the widgets, so the message must come from the values
        // passed in.
        EXPECT_EQ(dialog.Validate(data).toStdString(), c.message);
    }
    // The values shown are the values read back.
    WvSetScheduleData shown = read;
    // Each page gets one change, so a page that SetData or GetData left out would show up below.
    shown.normal.servers[kVIS] = "1";
    // Flipped rather than set, so the value differs from the one read whatever that was.
    shown.other[0] = !shown.other[0];
    shown.daily.merging = 2;
    dialog.SetData(shown);
    const WvSetScheduleData back = dialog.GetData();
    // The id must come back as the same text, because the page data holds server ids as strings.
    EXPECT_EQ(back.normal.servers[kVIS], "1");
    EXPECT_EQ(back.other, shown.other);
    EXPECT_EQ(back.daily.merging, 2);
}

// Loads the page from a schedule with unusual values and stores it again without an edit, to show
// what the page forces and what it only passes on.
TEST(SchedulePagesTest, LevelTwoPageRules)
{
    guitest::App();
    WvDataScheduleL2N schedule(0);
    ASSERT_EQ(schedule.InitSchedule(), 1);
    schedule.SetActivate(8, 0);     // IOP off in the file
    schedule.SetServerID(2, 1);     // Lw on server 1, not editable here
    // Work 7 is CHL, and mode 4 is the fifth entry in the list of its algorithms.
    schedule.SetMode(7, 4);
    WvUITabSchL2N page;
    // The 0 hides the server fields. The schedule is declared before the page and so outlives it,
    // as the page keeps the pointer.
    ASSERT_EQ(page.Create(&schedule, 0, nullptr), 1);
    // Servers hidden, IOP ticked and hidden.
    EXPECT_TRUE(Find<QLineEdit>(&page, "idc_18023")->isHidden());
    EXPECT_TRUE(Find<QWidget>(&page, "idc_20001")->isHidden());
    EXPECT_TRUE(Find<QCheckBox>(&page, "idc_18002")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(&page, "idc_18002")->isHidden());
    EXPECT_FALSE(Find<QCheckBox>(&page, "idc_18043")->isEnabled());
    // The page reads the modes while it is created, so they are there without opening the mode
    // dialog.
    EXPECT_EQ(page.GetModes()[ANAL_CHL], 4);

    ASSERT_EQ(page.GetData(), 1);
    // It was 0 before: the page ticks IOP on loading and stores that tick.
    EXPECT_EQ(schedule.IsActivated(8), 1);
    // Hidden and read-only fields still carry their text, so the 1 goes from the schedule through
    // the field and back.
    EXPECT_EQ(schedule.GetServerID(2), 1);
    // The mode survives although the mode dialog was not opened, because GetData writes back the
    // modes read at creation.
    EXPECT_EQ(schedule.GetMode(7), 4);
    EXPECT_EQ(schedule.IsActivated(2), 1);
}

// Covers hidden boxes, the link between FGI and the species combo, and a store with no daily band
// ticked.
TEST(SchedulePagesTest, DailyPageRules)
{
    guitest::App();
    WvDataScheduleL3 schedule(0);
    ASSERT_EQ(schedule.InitSchedule(), 1);
    schedule.SetMode(2, 1);  // squid
    WvUITabSchL3 page;
    // The two zeros hide the WCV and land-use boxes. Hidden boxes still count when the page is
    // read, which is why WCV is unticked by hand further down.
    ASSERT_EQ(page.Create(&schedule, 0, 0, nullptr), 1);
    EXPECT_TRUE(Find<QCheckBox>(&page, "idc_18112")->isHidden());
    EXPECT_TRUE(Find<QCheckBox>(&page, "idc_18109")->isHidden());
    auto* species = Find<WvComboBoxEx>(&page, "idc_20000");
    EXPECT_EQ(species->currentText(), "Squid");
    EXPECT_TRUE(species->isEnabled());

    // No FGI: the species combo is off, and its choice is still written.
    Find<QCheckBox>(&page, "idc_18108")->click();
    // click() rather than setChecked() was used above, because only a click emits the signal that
    // disables the combo.
    EXPECT_FALSE(species->isEnabled());
    // A disabled combo can still be changed from code; the change from Squid to Mackerel makes the
    // stored mode go from 1 to 0.
    species->setCurrentIndex(0);
    // Nothing of the daily composite: the composite is not made, nor the
    // products that need it.
    for (const char* id : {"idc_18099", "idc_18100", "idc_18101", "idc_18102", "idc_18103", "idc_18105", "idc_18106",
                           "idc_18110", "idc_18111", "idc_18112", "idc_18115"})
        SetCheck(&page, id, false);
    // If the page refuses, its message box is answered at once and the text is kept for the
    // failure output below.
    Answering yes(IDYES);
    ASSERT_EQ(page.GetData(), 1) << (yes.texts.empty() ? "" : yes.texts[0]);
    EXPECT_EQ(schedule.IsActivated(1), 0);
    // 0x7F covers bits 0 to 6, one for each of the seven band boxes; higher bits are not the
    // page's and are left out of the check.
    EXPECT_EQ(schedule.GetSaving(1) & 0x7Fu, 0u);  // outputs 0..6 are the boxes'
    // The species is written although FGI itself is stored as off.
    EXPECT_EQ(schedule.GetMode(2), 0);
    EXPECT_EQ(schedule.IsActivated(2), 0);
}

}  // namespace

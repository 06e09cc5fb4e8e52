// The wizard base over one data struct: a page's check as a table, the
// wizard driven through its buttons (a failed check keeps the page, shows
// the message and focuses the field), a later page wider than the first
// given its room, and the library's error message.
#include "WvCommonCtrl/WvCommonCtrlMessage.h"
#include "WvCommonCtrl/WvPropertySheet.h"

#include "WvUtil/WvQtBridge.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTest>

#include <unistd.h>

namespace {

// What a small export wizard collects over its two pages.
struct ExportData {
    CString input;
    // Bands count from 1, so the default 1 to 1 is a valid one-band range; only the empty input
    // stops a fresh struct from passing the first page's check.
    int first = 1;
    int last = 1;
    CString output;
};

// Load and Store move the three values between the struct and the widgets, and leave the output
// name alone. Validate reads just the struct it is given, never the widgets, so a table of structs
// can test it.
class RangePage : public WvWizardPage<ExportData> {
public:
    RangePage() : m_input(new QLineEdit), m_first(new QSpinBox), m_last(new QSpinBox)
    {
        // These object names are also what Validate returns as the field at fault and what the
        // tests look children up by, so a rename must be made in all three places.
        m_input->setObjectName("idc_input");
        m_first->setObjectName("idc_first");
        m_last->setObjectName("idc_last");
        // The boxes accept more than the valid 1 to 8 on purpose. QSpinBox clamps values to its
        // range, so with tight limits a bad band could never reach Validate.
        for (QSpinBox* box : {m_first, m_last})
            box->setRange(-100, 100);
        auto* form = new QFormLayout(this);
        form->addRow("Input file :", m_input);
        form->addRow("First band :", m_first);
        form->addRow("Last band :", m_last);
    }

    void Load(const ExportData& data) override
    {
        m_input->setText(ToQString(data.input));
        m_first->setValue(data.first);
        m_last->setValue(data.last);
    }
    void Store(ExportData& data) const override
    {
        data.input = ToCString(m_input->text());
        data.first = m_first->value();
        data.last = m_last->value();
    }
    WvPageCheck Validate(const ExportData& data) const override
    {
        // Trim changes the string it is called on, so it works on a copy: a name of blanks counts
        // as empty, while the stored name keeps its text.
        CString input = data.input;
        if (input.Trim().IsEmpty())
            return {"Select an input file.", "idc_input"};
        if (data.first < 1 || data.first > 8)
            return {"The first band must be 1 to 8.", "idc_first"};
        // The order of the checks matters: here the first band is already known to be 1 to 8, so
        // it can serve as the lower limit. Bands 3 to 3 pass as a single band, 4 to 3 fail.
        if (data.last < data.first || data.last > 8)
            return {"The last band must be from the first band to 8.", "idc_last"};
        return {};
    }

private:
    QLineEdit* m_input;
    QSpinBox* m_first;
    QSpinBox* m_last;
};

class OutputPage : public WvWizardPage<ExportData> {
public:
    OutputPage() : m_output(new QLineEdit)
    {
        m_output->setObjectName("idc_output");
        (new QFormLayout(this))->addRow("Output file :", m_output);
    }
    void Load(const ExportData& data) override { m_output->setText(ToQString(data.output)); }
    void Store(ExportData& data) const override { data.output = ToCString(m_output->text()); }
    WvPageCheck Validate(const ExportData& data) const override
    {
        if (data.output.IsEmpty())
            return {"Select an output file.", "idc_output"};
        // The input is the one the first page stored in the shared struct. Case is ignored, so
        // SCENE.he5 is refused for scene.he5.
        if (data.output.CompareNoCase(data.input) == 0)
            return {"The output must not overwrite the input.", "idc_output"};
        return {};
    }

private:
    QLineEdit* m_output;
};

TEST(WizardTest, RangePageCheckAsATable)
{
    // An empty message marks a row that must pass; the field is then empty too.
    struct Row {
        ExportData data;
        const char* message;
        const char* field;
    };
    const Row rows[] = {
        {{"a.he5", 1, 8, ""}, "", ""},
        {{"a.he5", 3, 3, ""}, "", ""},
        {{"", 1, 8, ""}, "Select an input file.", "idc_input"},
        {{"   ", 1, 8, ""}, "Select an input file.", "idc_input"},
        {{"a.he5", 0, 8, ""}, "The first band must be 1 to 8.", "idc_first"},
        {{"a.he5", 9, 9, ""}, "The first band must be 1 to 8.", "idc_first"},
        {{"a.he5", 4, 3, ""}, "The last band must be from the first band to 8.", "idc_last"},
        {{"a.he5", 1, 9, ""}, "The last band must be from the first band to 8.", "idc_last"},
        {{"", 0, 9, ""}, "Select an input file.", "idc_input"},  // the first fault only
    };
    guitest::App();
    // No wizard and no Load are needed, since Validate takes its values from the row alone.
    RangePage page;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.data.input.str() + " " + std::to_string(r.data.first) + ".." + std::to_string(r.data.last));
        const WvPageCheck check = page.Validate(r.data);
        EXPECT_EQ(check.message.str(), r.message);
        EXPECT_EQ(check.field.toStdString(), r.field);
        EXPECT_EQ(check.IsOk(), std::string(r.message).empty());
    }
}

// Gives null when no child has that object name, so the test below asserts each button exists
// before it clicks one.
QAbstractButton* Button(QWizard& wizard, const char* id) { return wizard.findChild<QAbstractButton*>(id); }

TEST(WizardTest, DrivenThroughItsButtons)
{
    guitest::App();
    WvWizard<ExportData> wizard("Export Wizard");
    auto* range = new RangePage;
    auto* output = new OutputPage;
    wizard.addPage(range);
    wizard.addPage(output);
    wizard.data = {"scene.he5", 1, 8, ""};
    // Records across the whole test, so the count at the end covers each click made in it.
    guitest::MessageBoxRecorder boxes;
    wizard.show();
    // A widget reports focus only while its window is active, so the later hasFocus check depends
    // on this activation and the wait for it.
    wizard.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));

    EXPECT_EQ(wizard.windowTitle(), "Export Wizard");
    const std::pair<const char*, const char*> buttons[] = {
        {"ID_WIZBACK", "Back"}, {"ID_WIZNEXT", "Next"}, {"ID_WIZFINISH", "Finish"}, {"IDCANCEL", "Cancel"}};
    for (const auto& [id, text] : buttons) {
        ASSERT_NE(Button(wizard, id), nullptr) << id;
        EXPECT_EQ(Button(wizard, id)->text().toStdString(), text);
    }
    auto* last = range->findChild<QSpinBox*>("idc_last");
    EXPECT_EQ(range->findChild<QLineEdit*>("idc_input")->text(), "scene.he5") << "pages load the data";
    EXPECT_EQ(last->value(), 8);

    // A failed check: the page stays, the message shows, the field has the
    // focus and the data is untouched.
    range->findChild<QSpinBox*>("idc_first")->setValue(5);
    // First band 5 is in range, but last band 2 lies below it, so the last band's check is the one
    // that fails.
    last->setValue(2);
    QTest::mouseClick(Button(wizard, "ID_WIZNEXT"), Qt::LeftButton);
    EXPECT_EQ(wizard.currentPage(), range);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"The last band must be from the first band to 8."});
    EXPECT_TRUE(last->hasFocus());
    // The message came from the edited values 5 and 2, yet the wizard's data still holds 1: edits
    // reach it only once the check passes.
    EXPECT_EQ(wizard.data.first, 1);

    // The first band still shows 5 from before, so the range is now 5 to 6 and Next goes through.
    last->setValue(6);
    QTest::mouseClick(Button(wizard, "ID_WIZNEXT"), Qt::LeftButton);
    ASSERT_EQ(wizard.currentPage(), output);
    EXPECT_EQ(wizard.data.first, 5);
    EXPECT_EQ(wizard.data.last, 6);

    output->findChild<QLineEdit*>("idc_output")->setText("SCENE.he5");
    QTest::mouseClick(Button(wizard, "ID_WIZFINISH"), Qt::LeftButton);
    EXPECT_EQ(boxes.texts().back(), "The output must not overwrite the input.");
    EXPECT_TRUE(wizard.isVisible());

    output->findChild<QLineEdit*>("idc_output")->setText("bands.he5");
    QTest::mouseClick(Button(wizard, "ID_WIZFINISH"), Qt::LeftButton);
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(wizard.data.output.str(), "bands.he5");
    // One message for each of the two refused clicks, none for the two that passed.
    EXPECT_EQ(boxes.texts().size(), 2u);
}

TEST(WizardTest, StartsOnTheChosenPage)
{
    guitest::App();
    // The last argument is a page id. QWizard numbers added pages from 0, so 1 is the output page,
    // chosen here before any page exists.
    WvWizard<ExportData> wizard("Export Wizard", nullptr, 1);
    auto* output = new OutputPage;
    wizard.addPage(new RangePage);
    wizard.addPage(output);
    wizard.show();
    EXPECT_EQ(wizard.currentPage(), output);
}

// A later page wider than the first: once shown, by Next as by the window
// check's own visit, its captions have their room, inside the screen.
TEST(WizardTest, ALaterPageGetsTheRoomItsControlsNeed)
{
    guitest::App();
    class WidePage : public QWizardPage {
    public:
        WidePage()
        {
            auto* layout = new QGridLayout(this);
            // Fills a two by two grid, for example box 3 at row 1, column 1. Two long captions
            // side by side make this page wider than the range page's form.
            for (int i = 0; i < 4; ++i)
                layout->addWidget(new QCheckBox(QString("Product %1: a caption as long as a product's name").arg(i)),
                                  i / 2, i % 2);
        }
    };
    for (const bool byNext : {true, false}) {
        SCOPED_TRACE(byNext ? "Next" : "visited");
        WvWizard<ExportData> wizard("Export Wizard");
        wizard.addPage(new RangePage);
        auto* wide = new WidePage;
        wizard.addPage(wide);
        // The range page must hold valid values, or Next would stay on it.
        wizard.data = {"scene.he5", 1, 8, ""};
        wizard.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
        if (byNext) {
            QTest::mouseClick(Button(wizard, "ID_WIZNEXT"), Qt::LeftButton);
        } else {
            // Restarting from page id 1 shows the wide page without a click on Next.
            wizard.setStartId(1);
            wizard.restart();
        }
        ASSERT_EQ(wizard.currentPage(), wide);
        // Lets the event loop run so that pending layout and resize events are handled before
        // widths are measured.
        QTest::qWait(50);
        // The size hint is the width a box needs for its mark and whole caption; anything narrower
        // would cut the text.
        for (QCheckBox* box : wide->findChildren<QCheckBox*>())
            EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
        EXPECT_TRUE(wizard.screen()->availableGeometry().contains(wizard.frameGeometry()));
    }
}

TEST(CommonCtrlMessageTest, LogsAndShowsTheTextAsItStands)
{
    guitest::App();
    guitest::MessageBoxRecorder boxes;
    // The argument itself contains %s and %d. They must come out unchanged, which shows that the
    // finished text is not used as a format again.
    WvCommonCtrlMessage("File stored to %s.", "/data/100%s_%d.he5");
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(boxes.texts()[0], "File stored to /data/100%s_%d.he5.");
    // The log line carries this process's id in its prefix, so it has to be built at run time.
    const std::string line = "WvCommonCtrl(" + std::to_string(::getpid()) + ")::File stored to /data/100%s_%d.he5.";
    EXPECT_NE(talvtest::LogText().find(line), std::string::npos) << talvtest::LogText();
}

}  // namespace

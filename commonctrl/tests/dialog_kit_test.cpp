// The dialog kit: a data dialog built from its rows and foot, driven by
// object name; its checks, and the last values it hands the next dialog;
// the wait cursor guard.
#include "WvCommonCtrl/WvDataDialog.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"
#include "TalvTest/WindowCheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

struct RunData {
    QString source;
    QString output = "/tmp";
    int count = 8;
};

class RunDialog : public WvDataDialog<RunData> {
public:
    explicit RunDialog(QDialogButtonBox::StandardButtons foot = QDialogButtonBox::Ok | QDialogButtonBox::Cancel)
    {
        auto* form = new QFormLayout;
        m_source = wvkit::AddPathRow(form, "Source :", {"IDC_EDIT_SOURCE", "IDC_BUTTON_SOURCE", wvkit::PathKind::OpenFile,
                                                        "Open", "All Files(*.*)"});
        m_output = wvkit::AddPathRow(form, "Output :", {"IDC_EDIT_OUTPUT", "IDC_BUTTON_OUTPUT", wvkit::PathKind::Folder,
                                                        "Folder", {}});
        m_count = wvkit::Named(new QSpinBox, "IDC_SPIN_COUNT");
        m_count->setRange(0, 99);
        wvkit::AddFormRow(form, "Count :", m_count, {{"IDC_BUTTON_RESET", "Reset", [this] { m_count->setValue(8); }}});
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        wvkit::AddDialogFoot(this, layout, foot, [this] { return Commit(); });
        SetData(wvkit::LastValues<RunData>());
    }
    void SetData(const RunData& d) override
    {
        m_source->setText(d.source);
        m_output->setText(d.output);
        m_count->setValue(d.count);
    }
    RunData GetData() const override { return {m_source->text(), m_output->text(), m_count->value()}; }
    QString Validate(const RunData& d) const override
    {
        if (d.source.isEmpty())
            return "Source file is empty.";
        if (d.output.isEmpty())
            return "Output folder is empty.";
        if (d.count % 8 != 0)
            return "Count must be a multiple of 8.";
        return {};
    }
    int accepted = 0;

protected:
    bool OnAccepted(const RunData& d) override
    {
        ++accepted;
        return d.source != "refused";
    }

private:
    QLineEdit* m_source;
    QLineEdit* m_output;
    QSpinBox* m_count;
};

template <class W>
W* Find(QWidget* dialog, const char* id)
{
    W* w = dialog->findChild<W*>(id);
    EXPECT_NE(w, nullptr) << id;
    return w;
}

}  // namespace

TEST(DialogKit, ValidateGivesTheFirstMessage)
{
    guitest::App();
    RunDialog dialog;
    struct Case {
        RunData data;
        QString message;
    };
    const std::vector<Case> cases = {
        {{"", "", 3}, "Source file is empty."},
        {{"a.he5", "", 3}, "Output folder is empty."},
        {{"a.he5", "/out", 3}, "Count must be a multiple of 8."},
        {{"a.he5", "/out", 0}, ""},
        {{"a.he5", "/out", 16}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialog.Validate(c.data), c.message) << c.data.source.toStdString();
}

// Only values accepted through the foot start the next dialog; a refused,
// failed or cancelled dialog leaves the last values as they were.
TEST(DialogKit, RemembersTheLastAcceptedValues)
{
    guitest::App();
    guitest::MessageBoxRecorder boxes;
    {
        RunDialog first;
        EXPECT_EQ(Find<QLineEdit>(&first, "IDC_EDIT_OUTPUT")->text(), "/tmp");  // the struct's initialiser
        EXPECT_EQ(Find<QSpinBox>(&first, "IDC_SPIN_COUNT")->value(), 8);
        EXPECT_NE(Find<QPushButton>(&first, "IDC_BUTTON_SOURCE"), nullptr);
        EXPECT_NE(Find<QPushButton>(&first, "IDC_BUTTON_OUTPUT"), nullptr);
        Find<QLineEdit>(&first, "IDC_EDIT_SOURCE")->setText("/data/a.he5");
        Find<QLineEdit>(&first, "IDC_EDIT_OUTPUT")->setText("/out");
        Find<QSpinBox>(&first, "IDC_SPIN_COUNT")->setValue(16);
        QTest::mouseClick(Find<QPushButton>(&first, "IDOK"), Qt::LeftButton);
        EXPECT_EQ(first.result(), QDialog::Accepted);
        EXPECT_EQ(first.accepted, 1);
    }
    struct Case {
        const char* source;
        int count;
        const char* button;
        std::string message;  // empty: none shown
    };
    const std::vector<Case> cases = {
        {"/data/b.he5", 3, "IDOK", "Count must be a multiple of 8."},  // invalid: stays open
        {"refused", 8, "IDOK", ""},                                     // the dialog's own work failed
        {"/data/c.he5", 24, "IDCANCEL", ""},
    };
    for (const Case& c : cases) {
        RunDialog dialog;
        EXPECT_EQ(Find<QLineEdit>(&dialog, "IDC_EDIT_SOURCE")->text(), "/data/a.he5") << c.source;
        EXPECT_EQ(Find<QSpinBox>(&dialog, "IDC_SPIN_COUNT")->value(), 16);
        Find<QLineEdit>(&dialog, "IDC_EDIT_SOURCE")->setText(c.source);
        Find<QSpinBox>(&dialog, "IDC_SPIN_COUNT")->setValue(c.count);
        const size_t shown = boxes.texts().size();
        QTest::mouseClick(Find<QPushButton>(&dialog, c.button), Qt::LeftButton);
        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.source;
        ASSERT_EQ(boxes.texts().size(), shown + (c.message.empty() ? 0 : 1));
        if (!c.message.empty()) {
            EXPECT_EQ(boxes.texts().back(), c.message);
        }
    }
    EXPECT_EQ(wvkit::LastValues<RunData>().source, "/data/a.he5");

    // A foot without OK: Apply takes the values and closes; Reset is a row button.
    RunDialog apply(QDialogButtonBox::Apply | QDialogButtonBox::Cancel);
    EXPECT_EQ(apply.findChild<QPushButton*>("IDOK"), nullptr);
    Find<QSpinBox>(&apply, "IDC_SPIN_COUNT")->setValue(3);
    QTest::mouseClick(Find<QPushButton>(&apply, "IDC_BUTTON_RESET"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(&apply, "ID_APPLY_NOW"), Qt::LeftButton);
    EXPECT_EQ(apply.result(), QDialog::Accepted);
    EXPECT_EQ(wvkit::LastValues<RunData>().count, 8);
}

// A failed load unwinds through the guard: the cursor it set goes, and only
// that one (an outer operation still shows the wait cursor).
TEST(DialogKit, WaitCursorIsRestoredHoweverItsScopeIsLeft)
{
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        wvkit::WaitCursor outer;
        try {
            wvkit::WaitCursor inner;
            throw std::runtime_error("load failed");
        } catch (const std::runtime_error&) {
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A path field is judged by its width: a plain edit holding a short path is
// flagged (a user's path would not show), the kit's path row passes whatever
// it holds.
TEST(DialogKit, APathFieldIsWideEnoughWhateverPathItHolds)
{
    guitest::App();
    RunDialog dialog;
    auto* narrow = wvkit::Named(new QLineEdit("/tmp"), "IDC_EDIT_NARROW");
    narrow->setMaximumWidth(150);
    dialog.layout()->addWidget(narrow);
    Find<QLineEdit>(&dialog, "IDC_EDIT_SOURCE")->setText(QString(200, 'a').prepend('/'));
    dialog.show();
    const std::vector<std::string> problems = guitest::ReadabilityProblems(&dialog);
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    EXPECT_NE(problems[0].find("IDC_EDIT_NARROW"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("holds a path"), std::string::npos) << problems[0];
}

// An output's chooser leaves the replace question to its writer, which asks
// about every file it writes: choosing an existing file asks nothing yet.
TEST(DialogKit, AnOutputChooserLeavesTheQuestionToTheWriter)
{
    guitest::App();
    talvtest::TempFolder folder;
    talvtest::WriteText(folder / "old.bin", "old");
    QDialog dialog;
    auto* form = new QFormLayout(&dialog);
    QLineEdit* edit = wvkit::AddPathRow(form, "Output :", {"IDC_EDIT_OUT", "IDC_BUTTON_OUT", wvkit::PathKind::OutputFile,
                                                           "Output", "All Files(*)"});
    edit->setText(QString::fromStdString(folder.Path()));
    dialog.show();
    bool closed = false;
    guitest::RunModal(
        [&] {
            Find<QPushButton>(&dialog, "IDC_BUTTON_OUT")->click();
            return 0;
        },
        [&](QDialog* chooser) {
            guitest::TypeFileName(chooser, QString::fromStdString(folder.Path()), "old.bin");
            closed = !chooser->isVisible();
        });
    EXPECT_TRUE(closed);
    EXPECT_EQ(edit->text().toStdString(), folder / "old.bin");
    EXPECT_EQ(talvtest::ReadText(folder / "old.bin"), "old");
}

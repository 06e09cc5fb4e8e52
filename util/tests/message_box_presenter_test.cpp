// The message box of a program with a window: asked from a worker thread
// it opens on the GUI thread while the worker waits for the answer; its
// buttons, default and answer follow the box type.
#include "WvUtil/WvMessageBoxPresenter.h"

#include "TalvTest/GuiTest.h"

#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

struct Seen {
    bool onGuiThread = false;
    QString text, title;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Presses press on the first box shown and notes what it showed.
class Presser {
public:
    explicit Presser(QMessageBox::StandardButton press)
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this, press] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || shown)
                    continue;
                shown = true;
                seen = {box->thread() == QApplication::instance()->thread(), box->text(), box->windowTitle(),
                        box->standardButtons(),
                        box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton,
                        box->icon()};
                box->button(press)->click();
            }
        });
        m_poll.start();
    }
    bool shown = false;
    Seen seen;

private:
    QTimer m_poll;
};

class Presenter : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::App();
        WvMessageBoxPresenter::Install();
    }
    void TearDown() override { WvMessageBoxPresenter::Uninstall(); }
};

TEST_F(Presenter, AWorkersBoxOpensOnTheGuiThreadAndItsAnswerReturns)
{
    struct Case {
        UINT type;
        QMessageBox::StandardButton press;
        int answer;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONINFORMATION, QMessageBox::Ok, IDOK, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Information},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, QMessageBox::Yes, IDYES, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, QMessageBox::Question},
        {MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3, QMessageBox::No, IDNO,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Warning},
        {MB_RETRYCANCEL | MB_ICONERROR, QMessageBox::Cancel, IDCANCEL, QMessageBox::Retry | QMessageBox::Cancel,
         QMessageBox::Retry, QMessageBox::Critical},
    };
    for (const Case& c : cases) {
        Presser presser(c.press);
        std::atomic<int> answer{0};
        std::atomic<bool> done{false};
        std::thread worker([&] {
            answer = platform::MessageBox("All processes ended.", "WvL2Generator", c.type);
            done = true;
        });
        const bool returned = QTest::qWaitFor([&] { return done.load(); }, 5000);
        worker.join();
        ASSERT_TRUE(returned);
        ASSERT_TRUE(presser.shown) << "type " << c.type;
        EXPECT_TRUE(presser.seen.onGuiThread);
        EXPECT_EQ(presser.seen.text, "All processes ended.");
        EXPECT_EQ(presser.seen.title, "WvL2Generator");
        EXPECT_EQ(presser.seen.buttons, c.buttons) << "type " << c.type;
        EXPECT_EQ(presser.seen.defaultButton, c.defaultButton) << "type " << c.type;
        EXPECT_EQ(presser.seen.icon, c.icon) << "type " << c.type;
        EXPECT_EQ(answer.load(), c.answer) << "type " << c.type;
    }
}

// Asked on the GUI thread itself, the box opens there at once.
TEST_F(Presenter, TheGuiThreadsOwnBox)
{
    Presser presser(QMessageBox::No);
    EXPECT_EQ(platform::MessageBox("Do you want stop ?", {}, MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_TRUE(presser.shown);
    EXPECT_TRUE(presser.seen.onGuiThread);
}

// A short text ("OK", the divider's word at the end of a division) opens a
// box wide enough for the program's name in its title bar.
TEST_F(Presenter, ABoxOpensAsWideAsItsTitle)
{
    int width = 0;
    QString title;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            width = box->width();
            title = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start();
    EXPECT_EQ(platform::MessageBox("OK", "WvAreaDivider", MB_OK), IDOK);
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_EQ(title, "WvAreaDivider");
    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(title) + 150);
}

// A reason holding "<" (the band-math hint on how variables are written)
// reads in the box as written, not taken for markup.
TEST_F(Presenter, AMessageHoldingAnAngleBracketReadsAsWritten)
{
    const QString text = "(written <A> to <H>)";
    int drawn = -1, needed = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || drawn >= 0)
            return;
        auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        if (!label)
            return;
        drawn = guitest::DrawnTextWidth(label);
        needed = label->fontMetrics().horizontalAdvance(text);
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    EXPECT_EQ(platform::MessageBox(text.toStdString(), "TALV", MB_OK | MB_ICONERROR), IDOK);
    EXPECT_GE(drawn, needed - 6) << "the box drew " << drawn << " of the text's " << needed << " pixels";
}

}  // namespace

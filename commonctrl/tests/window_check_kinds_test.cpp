// The window check on the kinds of cut text an operator meets: a field
// that cuts the value it holds, a status bar that cuts its message, a
// column that cuts a name, a window whose frame passes the screen's edge,
// a wizard's later page.
// Each case is built twice, cut and with the room it needs: the check
// names the first and passes the second.
#include "TalvTest/GuiTest.h"
#include "TalvTest/WindowCheck.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWizard>

#include <functional>
#include <memory>

namespace {

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

// A main window holding the widget that `build` makes; room = false gives
// the widget too little room for its text.
using Build = std::function<void(QMainWindow& window, bool room)>;

struct Case {
    const char* what;
    Build build;
    const char* named;  // a part of the problem's line
};

TEST(WindowCheckKinds, EachCutTextIsNamedAndTheSameWithRoomPasses)
{
    guitest::App();
    const QString file = "ARDE_VEXA_L2A_GA_20071018030000.he5";
    const Case cases[] = {
        {"a coordinate in a narrow edit",
         [](QMainWindow& window, bool room) {
             auto* edit = new QLineEdit("125.296");
             edit->setObjectName("IDC_EDIT_LON");
             edit->setFixedWidth(room ? 120 : 40);
             window.setCentralWidget(edit);
         },
         "IDC_EDIT_LON \"125.296\": shows part of its text"},
        {"a spin box too narrow for its range",
         [](QMainWindow& window, bool room) {
             auto* spin = new QDoubleSpinBox;
             spin->setObjectName("IDC_SPIN_LAT");
             spin->setRange(-90, 90);
             spin->setDecimals(4);
             spin->setFixedWidth(room ? 160 : 60);
             window.setCentralWidget(spin);
         },
         "IDC_SPIN_LAT \"-90.0000\": shows part of its text"},
        {"a status bar message",
         [file](QMainWindow& window, bool room) {
             window.setCentralWidget(new QWidget);
             window.statusBar()->showMessage((room ? "" : file + " " + file + " ") + "Ready");
         },
         "QStatusBar \"ARDE_VEXA_L2A_GA_20071018030000.he5 ARDE\": cuts its message"},
        {"a table column",
         [file](QMainWindow& window, bool room) {
             auto* table = new QTableView;
             table->setObjectName("idc_1001");
             auto* model = new QStandardItemModel(3, 2, table);
             for (int r = 0; r < 3; ++r) {
                 model->setItem(r, 0, new QStandardItem(file));
                 model->setItem(r, 1, new QStandardItem("Observer Finish"));
             }
             table->setModel(model);
             table->setColumnWidth(0, room ? 320 : 150);
             table->setColumnWidth(1, 140);
             window.setCentralWidget(table);
         },
         "idc_1001: column 0 cuts \"ARDE_VEXA_L2A_GA_20071018030000.he5\""},
        {"a tree column",
         [file](QMainWindow& window, bool room) {
             auto* tree = new QTreeWidget;
             tree->setObjectName("idc_tree");
             tree->setColumnCount(2);
             for (int r = 0; r < 3; ++r)
                 new QTreeWidgetItem(tree, {file, "nLw_412"});
             tree->setColumnWidth(0, room ? 320 : 120);
             window.setCentralWidget(tree);
         },
         "idc_tree: column 0 cuts \"ARDE_VEXA_L2A_GA_20071018030000.he5\""},
        {"a window past the screen's bottom edge",
         [](QMainWindow& window, bool room) {
             window.setCentralWidget(new QWidget);
             const QRect area = window.screen()->availableGeometry();
             window.resize(300, 200);
             window.move(area.left() + 10, room ? area.top() + 10 : area.bottom() - 150);
         },
         "passes the screen's available area"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool room : {false, true}) {
            QMainWindow window;
            window.setWindowTitle("Check");
            window.resize(400, 300);
            c.build(window, room);
            window.show();
            QCoreApplication::processEvents();
            const std::vector<std::string> problems = guitest::ReadabilityProblems(&window);
            if (room)
                EXPECT_TRUE(problems.empty()) << Joined(problems);
            else
                EXPECT_NE(Joined(problems).find(c.named), std::string::npos) << Joined(problems);
        }
    }
}

// A window a command opens is checked with its empty fields holding what
// a user may type: the widest value the field's validator takes.
TEST(WindowCheckKinds, AnOpenedWindowsEmptyFieldsAreFilledBeforeTheCheck)
{
    guitest::App();
    for (const bool room : {false, true}) {
        QMainWindow frame;
        frame.setCentralWidget(new QWidget);
        QDialog dialog(&frame);
        auto* layout = new QVBoxLayout(&dialog);
        auto* lon = new QLineEdit;
        lon->setObjectName("IDC_EDIT_LON");
        lon->setValidator(new QDoubleValidator(-180, 180, 3, lon));
        lon->setFixedWidth(room ? 120 : 50);
        layout->addWidget(lon);
        QAction* open = frame.menuBar()->addMenu("&Tool")->addAction("Spectral &Profile");
        QObject::connect(open, &QAction::triggered, [&dialog] { dialog.show(); });
        frame.show();
        const std::vector<std::string> problems =
            guitest::CheckCommandWindows(&frame, [](QAction*) { return false; });
        if (room)
            EXPECT_TRUE(problems.empty()) << Joined(problems);
        else
            EXPECT_NE(Joined(problems).find("Tool > Spectral Profile: QLineEdit IDC_EDIT_LON \"-180.000\""),
                      std::string::npos)
                << Joined(problems);
    }
}

// A wizard is judged on every page: a cut caption on its second page is
// named with that page's title, and the wizard is back on its first page.
TEST(WindowCheckKinds, AWizardIsJudgedOnEveryPage)
{
    guitest::App();
    QWizard wizard;
    auto* first = new QWizardPage;
    first->setTitle("First");
    auto* second = new QWizardPage;
    second->setTitle("Second");
    auto* caption = new QLabel("CDOM : Colored Dissolved Organic Matter", second);
    caption->setObjectName("idc_212");
    caption->setFixedWidth(60);
    wizard.addPage(first);
    wizard.addPage(second);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    EXPECT_EQ(guitest::ReadabilityProblems(&wizard), std::vector<std::string>{}) << "the first page reads whole";
    const std::vector<std::string> problems = guitest::EveryPageProblems(&wizard);
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    EXPECT_NE(problems[0].find("page \"Second\""), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("idc_212"), std::string::npos) << problems[0];
    EXPECT_EQ(wizard.currentPage(), first);
}

}  // namespace

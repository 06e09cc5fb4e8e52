// The folder chooser's dialogs driven from a timer while they run modally:
// start folders, the process-wide last folder, the status line and the
// edit box over a real folder tree.
#include "WvUtil/WvSHBrowseDlg.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using guitest::RunModal;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// home/{data/{l2,l3},logs}; HOME points at home while the test runs.
class BrowseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"data/l2", "data/l3", "logs"})
            std::filesystem::create_directories(home / folder);
        if (const char* old = std::getenv("HOME"))
            m_oldHome = old;
        ::setenv("HOME", home.Path().c_str(), 1);
    }
    void TearDown() override
    {
        if (m_oldHome)
            ::setenv("HOME", m_oldHome->c_str(), 1);
        else
            ::unsetenv("HOME");
    }

    static QString PathOf(QTreeView* tree, const QModelIndex& index)
    {
        return static_cast<QFileSystemModel*>(tree->model())->filePath(index);
    }

    talvtest::TempFolder home;

private:
    std::optional<std::string> m_oldHome;
};

TEST_F(BrowseTest, FolderDialogStartsWhereAskedOrWhereAnyChooserEnded)
{
    WvSHBrowseDlg first(nullptr, "Level-2 folder");
    const int chosen = RunModal([&] { return first.DoModal((home / "data").c_str()); },
                                [&](QDialog* dialog) {
                                    auto* files = qobject_cast<QFileDialog*>(dialog);
                                    ASSERT_NE(files, nullptr);
                                    EXPECT_EQ(files->windowTitle(), "Level-2 folder");
                                    EXPECT_EQ(files->directory().absolutePath(), Q(home / "data"));
                                    files->setDirectory(Q(home / "data/l2"));
                                    dialog->accept();  // QFileDialog's own accept, through the base
                                });
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(std::string(first.GetFullPath()), home / "data/l2");

    // Another chooser with no start folder opens where the first ended;
    // cancelling leaves it without a path.
    WvSHBrowseDlg second;
    const int cancelled = RunModal([&] { return second.DoModal(""); }, [&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->windowTitle(), "Please Select Folder:");
        EXPECT_EQ(files->directory().absolutePath(), Q(home / "data/l2"));
        dialog->reject();
    });
    EXPECT_EQ(cancelled, 0);
    EXPECT_STREQ(second.GetFullPath(), "");
}

TEST_F(BrowseTest, StatusTextFollowsTheSelectionUnderTheRoot)
{
    WvSHBrowseDlg chooser(nullptr, "Select the log folder");
    const int chosen = RunModal(
        [&] {
            return chooser.DoModalStatusText((home / "data/l2").c_str(), CSIDL_PROFILE,
                                             BIF_RETURNONLYFSDIRS | BIF_EDITBOX);
        },
        [&](QDialog* dialog) {
            auto* tree = dialog->findChild<QTreeView*>("tree");
            auto* status = dialog->findChild<QLabel*>("status");
            auto* edit = dialog->findChild<QLineEdit*>("edit");
            ASSERT_TRUE(tree && status && edit);
            EXPECT_EQ(dialog->findChild<QLabel*>("title")->text(), "Select the log folder");
            EXPECT_EQ(PathOf(tree, tree->rootIndex()), Q(home.Path())) << "root is the home folder";
            EXPECT_EQ(PathOf(tree, tree->currentIndex()), Q(home / "data/l2"));
            EXPECT_EQ(status->text(), Q(home / "data/l2"));
            EXPECT_EQ(edit->text(), "l2");

            auto* model = static_cast<QFileSystemModel*>(tree->model());
            tree->setCurrentIndex(model->index(Q(home / "logs")));
            EXPECT_EQ(status->text(), Q(home / "logs"));
            EXPECT_EQ(edit->text(), "logs");

            // A sibling's name typed in the box is what OK chooses.
            edit->setText("data");
            dialog->findChild<QPushButton*>("IDOK")->click();
        });
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(std::string(chooser.GetFullPath()), home / "data");

    // The new style chooser then starts there.
    WvSHBrowseDlg next;
    RunModal([&] { return next.DoModal(""); }, [&](QDialog* dialog) {
        EXPECT_EQ(qobject_cast<QFileDialog*>(dialog)->directory().absolutePath(), Q(home / "data"));
        dialog->reject();
    });
}

TEST_F(BrowseTest, StatusTextCancelAndStartOutsideTheRoot)
{
    WvSHBrowseDlg chooser;
    // A start folder outside the root selects nothing; OK then takes the root.
    const int chosen = RunModal(
        [&] { return chooser.DoModalStatusText("/", CSIDL_PROFILE, 0); },
        [&](QDialog* dialog) {
            EXPECT_EQ(dialog->findChild<QLineEdit*>("edit"), nullptr);
            EXPECT_EQ(dialog->findChild<QLabel*>("status")->text(), "");
            dialog->findChild<QPushButton*>("IDOK")->click();
        });
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(std::string(chooser.GetFullPath()), home.Path());

    // What a cancelled browse selected on the way is not kept.
    const int cancelled = RunModal(
        [&] { return chooser.DoModalStatusText((home / "logs").c_str(), CSIDL_PROFILE, 0); },
        [&](QDialog* dialog) {
            EXPECT_EQ(dialog->findChild<QLabel*>("status")->text(), Q(home / "logs"));
            dialog->findChild<QPushButton*>("IDCANCEL")->click();
        });
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(std::string(chooser.GetFullPath()), home.Path());
}

}  // namespace

// The FTP server list's editor driven offscreen: edits stay on a copy until
// OK, a server needs a name and an address, and the list written afterwards
// (read back with Python's configparser) holds the edits, with the password
// only in its protected form and the file readable by its owner only.
#include "WvConfiguration/WvUIConfigFtp.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the output file and then the ini path as arguments. Setting optionxform to str keeps the
// case of the keys, and without interpolation a "%" in a stored password is read as it is. A
// missing section or key raises, so the script ends with a non-zero code, which the test checks.
const char* const kReadList = R"(
import configparser, sys
out, path = sys.argv[1], sys.argv[2]
ini = configparser.ConfigParser(interpolation=None, strict=False)
ini.optionxform = str
ini.read(path)
n = int(ini['TRANSPORT_COMMON']['LIST_COUNT'])
lines = []
for i in range(n):
    s = ini['SERVER_INFO_%d' % i]
    lines.append('|'.join([s['SERVER_NAME'], s['IP_ADDRESS'], s['PORT'], s['USER_NAME'], s['PATH'], s['PLAIN_FTP'],
                           s['PASSWORD']]))
open(out, 'w').write('\n'.join(lines))
)";

// Uses EXPECT because an ASSERT returns without a value and cannot stand in a function that
// returns a pointer.
template <class W>
W* Child(QWidget* parent, const char* id)
{
    W* w = parent->findChild<W*>(id);
    EXPECT_NE(w, nullptr) << id;
    return w;
}

TEST(ConfigFtp, EditsTheListOnOkOnly)
{
    guitest::App();
    guitest::MessageBoxRecorder boxes;
    talvtest::TempFolder dir("talv-ftpcfg-");
    const std::string path = dir.Path() + "/transfer.ini";
    WvDataParmTransfer list(path.c_str(), 1);
    list.AddParameter("archive", "10.0.0.1", 2121, "arch", "first-secret", "/in");
    list.AddParameter("user", "10.0.0.2", 21, "usr", "second-secret", "/up");

    {
        // The block ends the cancelled dialog before the second one opens on the same list.
        WvUIConfigFtp dialog(&list);
        guitest::RunModal([&] { return dialog.DoModal(); }, [&](QDialog*) {
            EXPECT_EQ(Child<QListWidget>(&dialog, "IDC_LIST_SERVER")->count(), 2);
            EXPECT_EQ(Child<QLineEdit>(&dialog, "IDC_EDIT_PASSWORD")->echoMode(), QLineEdit::Password);
            Child<QLineEdit>(&dialog, "IDC_EDIT_USER")->setText("changed");
            QTest::mouseClick(Child<QAbstractButton>(&dialog, "IDCANCEL"), Qt::LeftButton);
        });
        // The dialog changed the user to "changed", but Cancel must leave the caller's list alone.
        EXPECT_EQ(list.GetParameter(0)->m_strUserName.str(), "arch");
    }

    WvUIConfigFtp dialog(&list);
    const int result = guitest::RunModal([&] { return dialog.DoModal(); }, [&](QDialog*) {
        auto* servers = Child<QListWidget>(&dialog, "IDC_LIST_SERVER");
        // Choosing a row loads that server into the edit fields; the address shows that the second
        // one is there.
        servers->setCurrentRow(1);
        EXPECT_EQ(Child<QLineEdit>(&dialog, "IDC_EDIT_ADDRESS")->text(), "10.0.0.2");
        Child<QLineEdit>(&dialog, "IDC_EDIT_USER")->setText("uploader");
        Child<QSpinBox>(&dialog, "IDC_EDIT_PORT")->setValue(990);
        // Adding a server moves the fields to the new entry, so the user and port just typed must
        // first be kept for the old one. The check for "990|uploader" below depends on it.
        dialog.OnAdd();
        Child<QLineEdit>(&dialog, "IDC_EDIT_NAME")->setText("backup");
        // This OK must be refused, since the new server has a name but no address. The dialog
        // stays open and the steps after it go on in the same run.
        QTest::mouseClick(Child<QAbstractButton>(&dialog, "IDOK"), Qt::LeftButton);
        EXPECT_EQ(boxes.texts().back(), "Please input the IP address of backup");
        Child<QLineEdit>(&dialog, "IDC_EDIT_ADDRESS")->setText("10.0.0.3");
        Child<QLineEdit>(&dialog, "IDC_EDIT_PASSWORD")->setText("third-secret");
        Child<QCheckBox>(&dialog, "IDC_CHECK_PLAIN")->setChecked(true);
        // Leaving the new server's row must keep its fields too. Deleting row 0, "archive", then
        // leaves "user" and "backup" in that order.
        servers->setCurrentRow(0);
        dialog.OnDelete();
        QTest::mouseClick(Child<QAbstractButton>(&dialog, "IDOK"), Qt::LeftButton);
    });
    ASSERT_EQ(result, QDialog::Accepted);
    ASSERT_EQ(list.GetCount(), 2);
    ASSERT_TRUE(list.WriteParameters());

    std::string text;
    ASSERT_EQ(talvtest::RunPythonText(dir, kReadList, {path}, &text), 0);
    // name|address|port|user|path|plain|stored password, a server a line.
    EXPECT_EQ(text.substr(0, text.find('\n')), "user|10.0.0.2|990|uploader|/up|0|" +
                                                   talvtest::IniValue(path, "SERVER_INFO_0", "PASSWORD"));
    // Port 21 was never typed, so it is the default of an added server; user and path are empty
    // and plain FTP is 1. Only this prefix is compared, which leaves out the protected password
    // after the last bar.
    const std::string second = "backup|10.0.0.3|21|||1|";
    EXPECT_EQ(text.substr(text.find('\n') + 1, second.size()), second);
    const std::string file = talvtest::ReadText(path);
    // Includes the password of the deleted server, which must not linger in the file either.
    for (const char* secret : {"first-secret", "second-secret", "third-secret"})
        EXPECT_EQ(file.find(secret), std::string::npos) << secret;
    // The mask picks the group and other bits: mode 0600 gives 0, while 0644 would give 044 and
    // fail.
    EXPECT_EQ(talvtest::FileMode(path) & 077u, 0u);

    // Read back, the passwords open again.
    WvDataParmTransfer again(path.c_str(), 0);
    ASSERT_TRUE(again.ReadParameters());
    ASSERT_EQ(again.GetCount(), 2);
    // Editing the user and port of this server must not have disturbed its password.
    EXPECT_EQ(again.GetParameter(0)->m_strPassword.str(), "second-secret");
    EXPECT_EQ(again.GetParameter(1)->m_strPassword.str(), "third-secret");
    EXPECT_EQ(again.GetParameter(1)->m_iPlainFTP, 1);
}

}  // namespace

// The database settings dialog offscreen: what it refuses (a table), OK
// writing settings that the database layer reads back with the password only
// in its protected form, and "Test" connecting to a real SQLite file and
// failing, with the reason, on a server that is not there.
#include "WvConfiguration/WvUIDlgDataServer.h"

#include "TalvTest/GuiTest.h"
#include "TalvTest/TestSupport.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Kind = WvDBConnectInfo::Kind;

// Each test gets its own fixture object, so boxes_ starts empty and the counts of messages hold
// for one test alone.
class DataServerTest : public talvtest::IsolatedStore {
protected:
    void SetUp() override
    {
        // The override replaces the base's SetUp, so the store is isolated only through this call.
        // It comes before any dialog is made, because the dialog's constructor already reads the
        // settings.
        talvtest::IsolatedStore::SetUp();
        guitest::App();
    }
    guitest::MessageBoxRecorder boxes_;
};

// Hands the settings straight to Validate, so the controls and their trimming play no part.
TEST_F(DataServerTest, RefusesWhatCannotConnect)
{
    WvUIDlgDataServer dialog;
    WvDataServerSettings s;
    struct Case {
        const char* what;
        Kind kind;
        const char* file;
        const char* host;
        const char* database;
        const char* dataSource;
        bool accepted;
    };
    // Several refused rows fill in fields of another kind, to show that these do not make up for a
    // missing one: "sqlite without file" has a host, database and data source. The row with a
    // semicolon in the host passes the check for empty fields and is refused only when the
    // connection string is built.
    const Case cases[] = {
        {"sqlite file", Kind::SQLiteFile, "/tmp/x.db", "", "", "", true},
        {"sqlite without file", Kind::SQLiteFile, "", "h", "d", "s", false},
        {"postgres", Kind::PostgreSQL, "", "db.example", "talv", "", true},
        {"postgres without server", Kind::PostgreSQL, "/tmp/x.db", "", "talv", "", false},
        {"postgres without database", Kind::PostgreSQL, "", "db.example", "", "", false},
        {"server adding a keyword", Kind::PostgreSQL, "", "h;Driver=/tmp/evil.so", "talv", "", false},
        {"data source", Kind::DataSource, "", "", "", "TALV", true},
        {"data source without name", Kind::DataSource, "", "h", "d", "", false},
    };
    for (const Case& c : cases) {
        // s is shared by the cases, so every field the table varies is set each time; port, user
        // and password keep their defaults.
        s.kind = c.kind;
        s.file = c.file;
        s.host = c.host;
        s.database = c.database;
        s.dataSource = c.dataSource;
        EXPECT_EQ(dialog.Validate(s).isEmpty(), c.accepted) << c.what;
    }
}

TEST_F(DataServerTest, OkWritesTheSettingsWithTheirPasswordProtected)
{
    // The temporary dialog lives until DoModal has returned, so the callback may use its controls.
    const int result = guitest::RunModal([] { return WvUIDlgDataServer().DoModal(); }, [](QDialog* dialog) {
        // The first run shows the embedded default.
        auto* kind = dialog->findChild<QComboBox*>("IDC_COMBO_KIND");
        EXPECT_EQ(kind->currentIndex(), 0);
        EXPECT_FALSE(dialog->findChild<QLineEdit*>("IDC_EDIT_FILE")->text().isEmpty());
        EXPECT_FALSE(dialog->findChild<QLineEdit*>("IDC_EDIT_SERVER")->isEnabled());
        // Row 1 is PostgreSQL. The change of row alone must enable the server field, as nothing
        // else refreshes the controls here.
        kind->setCurrentIndex(1);
        EXPECT_TRUE(dialog->findChild<QLineEdit*>("IDC_EDIT_SERVER")->isEnabled());
        EXPECT_EQ(dialog->findChild<QLineEdit*>("IDC_EDIT_PASSWORD")->echoMode(), QLineEdit::Password);
        dialog->findChild<QLineEdit*>("IDC_EDIT_SERVER")->setText("db.example");
        dialog->findChild<QSpinBox*>("IDC_EDIT_PORT")->setValue(6543);
        dialog->findChild<QLineEdit*>("IDC_EDIT_DATABASE")->setText("talv");
        dialog->findChild<QLineEdit*>("IDC_EDIT_USER")->setText("operator");
        dialog->findChild<QLineEdit*>("IDC_EDIT_PASSWORD")->setText("Very secret 7");
        dialog->findChild<QPushButton*>("IDOK")->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // Covers the start as well: reading a store without settings must not have raised a message.
    EXPECT_TRUE(boxes_.texts().empty());

    WvDBConnectInfo info;
    ASSERT_EQ(WvDBConnectInfo::ReadSettings(info), 1);
    // Goes through From, so the check covers the whole way from the controls to the store and
    // back.
    const WvDataServerSettings read = WvDataServerSettings::From(info);
    EXPECT_EQ(read.kind, Kind::PostgreSQL);
    EXPECT_EQ(read.host, "db.example");
    EXPECT_EQ(read.port, 6543);
    EXPECT_EQ(read.database, "talv");
    EXPECT_EQ(read.user, "operator");
    EXPECT_EQ(read.password, "Very secret 7");
    // Searches the text of the whole store folder, so the password may not turn up in any file
    // there.
    EXPECT_EQ(talvtest::FolderText(Folder().Path()).find("Very secret 7"), std::string::npos);

    // The next dialog starts from what was written.
    WvUIDlgDataServer again;
    // The constructor reads the store by itself, so no SetData is needed.
    EXPECT_EQ(again.GetData().host, "db.example");
    EXPECT_EQ(again.GetData().password, "Very secret 7");
}

// An existing database is opened, never replaced: choosing it asks nothing
// and leaves it as it is.
TEST_F(DataServerTest, ChoosingAnExistingDatabaseAsksNothing)
{
    // The content is plain text and no real database, so a replaced or newly initialised file
    // would show in the last check.
    const std::string db = File("records.db");
    talvtest::WriteText(db, "someone's records");
    WvUIDlgDataServer dialog;
    dialog.show();
    // The click opens the file chooser and returns only when that has closed, so the second
    // callback has to fill it in. The 0 merely satisfies RunModal, its result being unused.
    guitest::RunModal(
        [&] {
            dialog.findChild<QPushButton*>("IDC_BUTTON_FILE")->click();
            return 0;
        },
        [&](QDialog* chooser) { guitest::TypeFileName(chooser, QString::fromStdString(Folder().Path()), "records.db"); });
    EXPECT_EQ(dialog.findChild<QLineEdit*>("IDC_EDIT_FILE")->text().toStdString(), db);
    EXPECT_TRUE(boxes_.texts().empty());
    EXPECT_EQ(talvtest::ReadText(db), "someone's records");
}

TEST_F(DataServerTest, TestConnectsOrSaysWhyNot)
{
    WvUIDlgDataServer dialog;
    const std::string db = File("probe.db");
    // Row 0 is the SQLite file. Nothing has created probe.db before, so the test also shows that a
    // new file name can be connected to.
    dialog.findChild<QComboBox*>("IDC_COMBO_KIND")->setCurrentIndex(0);
    dialog.findChild<QLineEdit*>("IDC_EDIT_FILE")->setText(QString::fromStdString(db));
    EXPECT_EQ(dialog.OnTest(), 1);
    // ASSERT, because the next line indexes the first text.
    ASSERT_EQ(boxes_.texts().size(), 1u);
    EXPECT_NE(boxes_.texts()[0].find("Connected to"), std::string::npos) << boxes_.texts()[0];

    // Nobody listens on the port.
    dialog.findChild<QComboBox*>("IDC_COMBO_KIND")->setCurrentIndex(1);
    dialog.findChild<QLineEdit*>("IDC_EDIT_SERVER")->setText("127.0.0.1");
    // A port just found free, so the connection is expected to fail.
    dialog.findChild<QSpinBox*>("IDC_EDIT_PORT")->setValue(talvtest::FreePort());
    dialog.findChild<QLineEdit*>("IDC_EDIT_DATABASE")->setText("talv");
    dialog.findChild<QLineEdit*>("IDC_EDIT_PASSWORD")->setText("pw");
    EXPECT_EQ(dialog.OnTest(), 0);
    // The recorder keeps the earlier success, so the failure is the second text.
    ASSERT_EQ(boxes_.texts().size(), 2u);
    EXPECT_NE(boxes_.texts()[1].find("Cannot connect to"), std::string::npos) << boxes_.texts()[1];
    // The reason shown must not give away the password typed above.
    EXPECT_EQ(boxes_.texts()[1].find("pw"), std::string::npos);
}

}  // namespace

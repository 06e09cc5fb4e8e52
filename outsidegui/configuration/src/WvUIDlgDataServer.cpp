/*
 * Lets the user edit, test and store the database connection settings. The constructor reads the
 * stored settings, turns them into plain field values and puts those into the controls. On the way
 * back the controls are read into the same field values, checked, and turned into a connect info
 * that is either tried at once by the Test button or written to the settings. The position in the
 * combo doubles as an index into the table of kinds, so both must keep the same order. A change of
 * kind only enables and disables controls, so text typed for another kind stays.
 */
#include "WvConfiguration/WvUIDlgDataServer.h"

#include "WvDB/WvDAO.h"
#include "WvDCPaint/WvQtBridge.h"
#include "WvUtil/WvLastError.h"

#include "platform/messagebox.h"

#include <QComboBox>

#include <algorithm>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

using Kind = WvDBConnectInfo::Kind;

// The kinds in the order of the combo.
const Kind kKinds[] = {Kind::SQLiteFile, Kind::PostgreSQL, Kind::DataSource};

// The byte array is a temporary, but it lives until the returned CString has been built from it.
CString C(const QString& text) { return text.trimmed().toUtf8().constData(); }

}  // namespace

// Name means a file, a database or a data source depending on the kind, so it lands in the one
// field that belongs to the kind. The fields of the other kinds keep their defaults.
WvDataServerSettings WvDataServerSettings::From(const WvDBConnectInfo& info)
{
    WvDataServerSettings s;
    s.kind = info.GetKind();
    s.user = info.GetUser();
    s.password = info.GetPassword();
    switch (s.kind) {
    case Kind::SQLiteFile:
        s.file = info.GetName();
        break;
    case Kind::PostgreSQL:
        s.host = info.GetHost();
        s.port = info.GetPort();
        s.database = info.GetName();
        break;
    case Kind::DataSource:
        s.dataSource = info.GetName();
        break;
    }
    return s;
}

// The reverse of From: only the fields of the chosen kind go in, so a host left over from another
// kind is dropped here. SQLite takes neither user nor password.
WvDBConnectInfo WvDataServerSettings::ToConnectInfo() const
{
    switch (kind) {
    case Kind::PostgreSQL:
        return WvDBConnectInfo::PostgreSQL(host, port, database, user, password);
    case Kind::DataSource:
        return WvDBConnectInfo::DataSource(dataSource, user, password);
    case Kind::SQLiteFile:
        break;
    }
    return WvDBConnectInfo::SQLiteFile(file);
}

WvUIDlgDataServer::WvUIDlgDataServer(QWidget* parent)
    : WvDataDialog(parent), m_comboKind(wvkit::Named(new QComboBox, "IDC_COMBO_KIND")),
      m_editHost(wvkit::Named(new QLineEdit, "IDC_EDIT_SERVER")),
      m_spinPort(wvkit::Named(new QSpinBox, "IDC_EDIT_PORT")),
      m_editDatabase(wvkit::Named(new QLineEdit, "IDC_EDIT_DATABASE")),
      m_editDataSource(wvkit::Named(new QLineEdit, "IDC_EDIT_DSN")),
      m_editUser(wvkit::Named(new QLineEdit, "IDC_EDIT_USER")),
      m_editPassword(wvkit::Named(new QLineEdit, "IDC_EDIT_PASSWORD"))
{
    setObjectName("WvUIDlgDataServer");
    setWindowTitle("Data Server Setting");
    // The texts must follow kKinds: row 1 is read back as kKinds[1], PostgreSQL.
    m_comboKind->addItems({"Embedded database file (SQLite)", "PostgreSQL server", "ODBC data source"});
    // Must come before SetData: a spin box clamps to its range, 0 to 99 by default, so a stored
    // port of 6543 would show as 99.
    m_spinPort->setRange(1, 65535);
    m_editPassword->setEchoMode(QLineEdit::Password);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow("Database :", m_comboKind);
    m_editFile = wvkit::AddPathRow(form, "File :",
                                   {"IDC_EDIT_FILE", "IDC_BUTTON_FILE", wvkit::PathKind::OpenOrNewFile,
                                    "Database File", "SQLite database(*.db);;All Files(*.*)"});
    form->addRow("Server :", m_editHost);
    form->addRow("Port :", m_spinPort);
    form->addRow("Database Name :", m_editDatabase);
    form->addRow("Data Source :", m_editDataSource);
    form->addRow("User Name :", m_editUser);
    form->addRow("Password :", m_editPassword);
    layout->addLayout(form);
    auto* foot = wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                      [this] { return Commit(); });
    // The action role makes the button box emit neither accepted nor rejected, so a test does not
    // count as OK or Cancel.
    auto* test = foot->addButton("Test", QDialogButtonBox::ActionRole);
    test->setObjectName("IDC_BUTTON_TEST");
    connect(test, &QPushButton::clicked, this, [this] { OnTest(); });
    connect(m_comboKind, &QComboBox::currentIndexChanged, this, [this] { ShowKind(); });

    WvDBConnectInfo info;
    // A failed read is reported but does not stop the dialog; it is filled from info as it then
    // stands.
    if (!WvDBConnectInfo::ReadSettings(info))
        ShowMessage(ToQString(WvUtil_GetLastError()));
    SetData(WvDataServerSettings::From(info));
}

void WvUIDlgDataServer::SetData(const WvDataServerSettings& s)
{
    // The distance from the start of kKinds is the combo row: DataSource is found at position 2
    // and selects row 2.
    m_comboKind->setCurrentIndex(static_cast<int>(std::find(std::begin(kKinds), std::end(kKinds), s.kind) -
                                                  std::begin(kKinds)));
    m_editFile->setText(ToQString(s.file));
    m_editHost->setText(ToQString(s.host));
    m_spinPort->setValue(s.port);
    m_editDatabase->setText(ToQString(s.database));
    m_editDataSource->setText(ToQString(s.dataSource));
    m_editUser->setText(ToQString(s.user));
    m_editPassword->setText(ToQString(s.password));
    // Needed although the combo's signal also leads here: setting the row that is already current
    // emits nothing, as with SQLite on a new dialog.
    ShowKind();
}

// Reads every control, also the disabled ones; ToConnectInfo later picks those of the kind.
WvDataServerSettings WvUIDlgDataServer::GetData() const
{
    WvDataServerSettings s;
    // The combo reports -1 when no row is current; that counts as row 0, the SQLite file.
    s.kind = kKinds[std::max(0, m_comboKind->currentIndex())];
    s.file = C(m_editFile->text());
    s.host = C(m_editHost->text());
    s.port = m_spinPort->value();
    s.database = C(m_editDatabase->text());
    s.dataSource = C(m_editDataSource->text());
    s.user = C(m_editUser->text());
    // A password's blanks are its own.
    s.password = m_editPassword->text().toUtf8().constData();
    return s;
}

// An empty result means accepted. GetData has trimmed the texts, so a host of blanks counts as
// missing.
QString WvUIDlgDataServer::Validate(const WvDataServerSettings& s) const
{
    switch (s.kind) {
    case Kind::SQLiteFile:
        if (s.file.IsEmpty())
            return "Enter the database file.";
        break;
    case Kind::PostgreSQL:
        if (s.host.IsEmpty() || s.database.IsEmpty())
            return "Enter the server and the database name.";
        break;
    case Kind::DataSource:
        if (s.dataSource.IsEmpty())
            return "Enter the data source name.";
        break;
    }
    // The connection string must be able to carry every value.
    CString connect, error;
    if (!s.ToConnectInfo().BuildConnectString(connect, error))
        return ToQString(error);
    return {};
}

int WvUIDlgDataServer::OnTest()
{
    const WvDataServerSettings s = GetData();
    if (const QString message = Validate(s); !message.isEmpty()) {
        ShowMessage(message);
        return 0;
    }
    // Built from the controls, so settings can be tried before OK stores them.
    const WvDBConnectInfo info = s.ToConnectInfo();
    WvDAO dao;
    dao.SetConnectInfo(info);
    if (!dao.ConnectDB()) {
        // Both values go in by one arg call, so a "%2" inside the description is not taken for the
        // second placeholder.
        ShowMessage(QString("Cannot connect to %1: %2").arg(ToQString(info.Describe()), ToQString(dao.GetError())));
        return 0;
    }
    // Closed before the message box, so no connection stays open while the box waits.
    dao.DisConnectDB();
    platform::MessageBox("Connected to " + std::string(info.Describe().GetString()) + ".", "Data Server Setting",
                         MB_OK | MB_ICONINFORMATION);
    return 1;
}

bool WvUIDlgDataServer::OnAccepted(const WvDataServerSettings& s)
{
    if (!WvDBConnectInfo::WriteSettings(s.ToConnectInfo())) {
        ShowMessage(QString("The settings were not written: %1").arg(ToQString(WvUtil_GetLastError())));
        return false;
    }
    return true;
}

void WvUIDlgDataServer::ShowKind()
{
    const Kind kind = kKinds[std::max(0, m_comboKind->currentIndex())];
    m_editFile->setEnabled(kind == Kind::SQLiteFile);
    // The button is found by its object name, so AddPathRow must have run before the first call.
    findChild<QWidget*>("IDC_BUTTON_FILE")->setEnabled(kind == Kind::SQLiteFile);
    // The casts give the braced list a single element type, which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(m_editHost), static_cast<QWidget*>(m_spinPort),
                       static_cast<QWidget*>(m_editDatabase)})
        w->setEnabled(kind == Kind::PostgreSQL);
    m_editDataSource->setEnabled(kind == Kind::DataSource);
    m_editUser->setEnabled(kind != Kind::SQLiteFile);
    m_editPassword->setEnabled(kind != Kind::SQLiteFile);
}

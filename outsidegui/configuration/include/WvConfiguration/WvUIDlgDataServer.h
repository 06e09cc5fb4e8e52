// "Data Server Setting": where the product database is (the embedded SQLite
// file, a PostgreSQL server or an ODBC data source) and who connects, as the
// user's database settings keep it. "Test" connects with the values shown;
// OK writes them (the password in its protected form) and keeps the dialog
// open with the reason when they cannot be written. The password is shown
// masked.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include "WvDB/WvDBConnectInfo.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

struct WvDataServerSettings {
    WvDBConnectInfo::Kind kind = WvDBConnectInfo::Kind::SQLiteFile;
    CString file;
    CString host;
    int port = 5432;
    CString database;
    CString dataSource;
    CString user;
    CString password;

    static WvDataServerSettings From(const WvDBConnectInfo& info);
    WvDBConnectInfo ToConnectInfo() const;
};

class WvUIDlgDataServer : public WvDataDialog<WvDataServerSettings> {
public:
    // Starts from the user's settings (the embedded default when none).
    explicit WvUIDlgDataServer(QWidget* parent = nullptr);

    int DoModal() { return exec(); }

    void SetData(const WvDataServerSettings& settings) override;
    WvDataServerSettings GetData() const override;
    QString Validate(const WvDataServerSettings& settings) const override;

    // Connects with the values shown and says whether it worked; 1 when it did.
    int OnTest();

protected:
    bool OnAccepted(const WvDataServerSettings& settings) override;

private:
    void ShowKind();

    QComboBox* m_comboKind;
    QLineEdit* m_editFile;
    QLineEdit* m_editHost;
    QSpinBox* m_spinPort;
    QLineEdit* m_editDatabase;
    QLineEdit* m_editDataSource;
    QLineEdit* m_editUser;
    QLineEdit* m_editPassword;
};

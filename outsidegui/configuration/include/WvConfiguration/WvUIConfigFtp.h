// "FTP Server List": edits the transfer server list (name, address, port,
// login, folder, the TLS setting and its CA file) on a copy; OK puts the
// copy into the list, Cancel leaves the list as it was. Writing the list
// to its file stays the caller's step. The password is shown masked.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include "WvParm/WvDataParmTransfer.h"

#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QSpinBox;

using WvFtpServers = std::vector<WvParmTransfer>;

class WvUIConfigFtp : public WvDataDialog<WvFtpServers> {
public:
    // The list is not owned and must outlive the dialog.
    explicit WvUIConfigFtp(WvDataParmTransfer* list, QWidget* parent = nullptr);

    int DoModal() { return exec(); }

    void SetData(const WvFtpServers& servers) override;
    WvFtpServers GetData() const override;
    // Every server needs a name and an address.
    QString Validate(const WvFtpServers& servers) const override;

    // The list's buttons.
    void OnAdd();
    void OnDelete();

protected:
    bool OnAccepted(const WvFtpServers& servers) override;

private:
    void ShowServer(int row);
    void TakeServer();

    WvDataParmTransfer* m_pList;
    WvFtpServers m_servers;
    int m_nShown = -1;  // the server in the fields
    QListWidget* m_listServers;
    QLineEdit *m_editName, *m_editAddress, *m_editUser, *m_editPassword, *m_editPath;
    QLineEdit* m_editCA = nullptr;
    QSpinBox* m_spinPort;
    QCheckBox* m_checkPlain;
};

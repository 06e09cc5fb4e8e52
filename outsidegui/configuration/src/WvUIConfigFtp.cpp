#include "WvConfiguration/WvUIConfigFtp.h"

#include "WvUtil/WvQtBridge.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

WvUIConfigFtp::WvUIConfigFtp(WvDataParmTransfer* list, QWidget* parent)
    : WvDataDialog(parent), m_pList(list), m_listServers(wvkit::Named(new QListWidget, "IDC_LIST_SERVER")),
      m_editName(wvkit::Named(new QLineEdit, "IDC_EDIT_NAME")),
      m_editAddress(wvkit::Named(new QLineEdit, "IDC_EDIT_ADDRESS")),
      m_editUser(wvkit::Named(new QLineEdit, "IDC_EDIT_USER")),
      m_editPassword(wvkit::Named(new QLineEdit, "IDC_EDIT_PASSWORD")),
      m_editPath(wvkit::Named(new QLineEdit, "IDC_EDIT_PATH")),
      m_spinPort(wvkit::Named(new QSpinBox, "IDC_EDIT_PORT")),
      m_checkPlain(wvkit::Named(new QCheckBox("Plain FTP (the password travels unencrypted)"), "IDC_CHECK_PLAIN"))
{
    setWindowTitle("FTP Server List");
    m_editPassword->setEchoMode(QLineEdit::Password);
    m_spinPort->setRange(1, 65535);
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(m_listServers);
    auto* buttons = new QHBoxLayout;
    auto* add = wvkit::Named(new QPushButton("Add"), "IDC_BUTTON_ADD");
    auto* remove = wvkit::Named(new QPushButton("Delete"), "IDC_BUTTON_DELETE");
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
    buttons->addWidget(add);
    buttons->addWidget(remove);
    left->addLayout(buttons);
    body->addLayout(left);
    auto* form = new QFormLayout;
    form->addRow("Server Name :", m_editName);
    form->addRow("IP Address :", m_editAddress);
    form->addRow("Port :", m_spinPort);
    form->addRow("User Name :", m_editUser);
    form->addRow("Password :", m_editPassword);
    form->addRow("Path :", m_editPath);
    form->addRow(m_checkPlain);
    m_editCA = wvkit::AddPathRow(form, "CA File :",
                                 {"IDC_EDIT_CA_FILE", "IDC_BUTTON_CA_FILE", wvkit::PathKind::OpenFile,
                                  "Select CA File", "Certificate(*.pem *.crt);;All Files(*.*)"});
    body->addLayout(form);
    layout->addLayout(body);
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });
    connect(m_listServers, &QListWidget::currentRowChanged, this, [this](int row) {
        TakeServer();
        ShowServer(row);
    });

    WvFtpServers servers;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
        servers.push_back(*list->GetNextParameter(pos));
    SetData(servers);
}

void WvUIConfigFtp::SetData(const WvFtpServers& servers)
{
    m_servers = servers;
    m_nShown = -1;
    {
        const QSignalBlocker quiet(m_listServers);
        m_listServers->clear();
        for (const WvParmTransfer& s : m_servers)
            m_listServers->addItem(ToQString(s.m_strServerName));
    }
    m_listServers->setCurrentRow(m_servers.empty() ? -1 : 0);
    ShowServer(m_listServers->currentRow());
}

WvFtpServers WvUIConfigFtp::GetData() const
{
    const_cast<WvUIConfigFtp*>(this)->TakeServer();
    return m_servers;
}

QString WvUIConfigFtp::Validate(const WvFtpServers& servers) const
{
    for (const WvParmTransfer& s : servers) {
        if (s.m_strServerName.IsEmpty())
            return "Please input the server name";
        if (s.m_strIPAddress.IsEmpty())
            return "Please input the IP address of " + ToQString(s.m_strServerName);
    }
    return {};
}

bool WvUIConfigFtp::OnAccepted(const WvFtpServers& servers)
{
    m_pList->ClearList();
    for (const WvParmTransfer& s : servers)
        m_pList->AddParameter(s);
    return true;
}

void WvUIConfigFtp::OnAdd()
{
    TakeServer();
    WvParmTransfer server;
    server.m_strServerName.Format("Server %d", static_cast<int>(m_servers.size()) + 1);
    m_servers.push_back(server);
    m_listServers->addItem(ToQString(server.m_strServerName));
    m_listServers->setCurrentRow(static_cast<int>(m_servers.size()) - 1);
}

void WvUIConfigFtp::OnDelete()
{
    const int row = m_listServers->currentRow();
    if (row < 0)
        return;
    m_nShown = -1;  // the fields' server is going
    m_servers.erase(m_servers.begin() + row);
    delete m_listServers->takeItem(row);
    ShowServer(m_listServers->currentRow());
}

void WvUIConfigFtp::ShowServer(int row)
{
    const bool any = row >= 0 && row < static_cast<int>(m_servers.size());
    const WvParmTransfer shown = any ? m_servers[static_cast<size_t>(row)] : WvParmTransfer();
    m_editName->setText(ToQString(shown.m_strServerName));
    m_editAddress->setText(ToQString(shown.m_strIPAddress));
    m_spinPort->setValue(shown.m_iPort & 0xFFFF);
    m_editUser->setText(ToQString(shown.m_strUserName));
    m_editPassword->setText(ToQString(shown.m_strPassword));
    m_editPath->setText(ToQString(shown.m_strPath));
    m_checkPlain->setChecked(shown.m_iPlainFTP != 0);
    m_editCA->setText(ToQString(shown.m_strCAFile));
    for (QWidget* w : std::initializer_list<QWidget*>{m_editName, m_editAddress, m_spinPort, m_editUser,
                                                      m_editPassword, m_editPath, m_checkPlain, m_editCA})
        w->setEnabled(any);
    m_nShown = any ? row : -1;
}

void WvUIConfigFtp::TakeServer()
{
    if (m_nShown < 0 || m_nShown >= static_cast<int>(m_servers.size()))
        return;
    WvParmTransfer& s = m_servers[static_cast<size_t>(m_nShown)];
    s.m_strServerName = ToCString(m_editName->text().trimmed());
    s.m_strIPAddress = ToCString(m_editAddress->text().trimmed());
    s.m_iPort = m_spinPort->value();
    s.m_strUserName = ToCString(m_editUser->text());
    s.m_strPassword = ToCString(m_editPassword->text());
    s.m_strPath = ToCString(m_editPath->text().trimmed());
    s.m_iPlainFTP = m_checkPlain->isChecked() ? 1 : 0;
    s.m_strCAFile = ToCString(m_editCA->text().trimmed());
    if (QListWidgetItem* item = m_listServers->item(m_nShown))
        item->setText(ToQString(s.m_strServerName));
}

// The base of the wizards: a QWizard with the system's fixed English button
// texts, and a page kind that edits one data struct shared by every page
// and checks its part of it before the user may go on.
//
//   struct Data { CString input; int count = 0; };
//   class InputPage : public WvWizardPage<Data> {
//       void Load(const Data&) override;          // data -> fields
//       void Store(Data&) const override;         // fields -> data
//       WvPageCheck Validate(const Data&) const override;  // pure, tested as a table
//   };
//   WvWizard<Data> wizard("Caption"); wizard.addPage(new InputPage); ...
#pragma once

#include "WvCommonCtrl/WvCommonCtrlMessage.h"

#include "platform/afx.h"

#include <QWizard>
#include <QWizardPage>

class WvPropertySheet : public QWizard {
    Q_OBJECT

public:
    // selectPage: the id of the page shown first.
    explicit WvPropertySheet(const CString& caption, QWidget* parent = nullptr, UINT selectPage = 0);
    ~WvPropertySheet() override;

    void setVisible(bool visible) override;

private:
    // The window grows to the page shown (its controls whole) and stays
    // inside its screen.
    void FitPage();

    UINT m_nSelectPage;
};

// The outcome of a page's check: the first message, and the object name of
// the field at fault, which gets the focus. No message: the page is fine.
struct WvPageCheck {
    CString message;
    QString field;

    bool IsOk() const { return message.IsEmpty(); }
};

// A wizard over one data struct: every page reads and writes data.
template <typename Data>
class WvWizard : public WvPropertySheet {
public:
    using WvPropertySheet::WvPropertySheet;

    Data data;
};

template <typename Data>
class WvWizardPage : public QWizardPage {
public:
    using QWizardPage::QWizardPage;

    // The fields from the data.
    virtual void Load(const Data& data) = 0;
    // The data from the fields.
    virtual void Store(Data& data) const = 0;
    // The first fault of this page's part of the data.
    virtual WvPageCheck Validate(const Data& data) const = 0;

    void initializePage() override { Load(Sheet().data); }

    // Going on takes the fields into the data only when they pass; else the
    // message is shown and the page stays, its faulty field focused.
    bool validatePage() override
    {
        Data edited = Sheet().data;
        Store(edited);
        const WvPageCheck check = Validate(edited);
        if (!check.IsOk()) {
            ShowMessage(check.message);
            if (QWidget* field = findChild<QWidget*>(check.field))
                field->setFocus();
            return false;
        }
        Sheet().data = std::move(edited);
        return true;
    }

protected:
    // How a check's message is shown; a program that logs its messages
    // under its own tag overrides it.
    virtual void ShowMessage(const CString& text) const { WvCommonCtrlMessage("%s", text.GetString()); }

    WvWizard<Data>& Sheet() const { return *static_cast<WvWizard<Data>*>(wizard()); }
};

// A dialog as its data: a struct of the exchanged values, SetData/GetData
// between the struct and the controls, and Validate, which looks at a
// struct only (no widget) and returns the first message, so it is tested as
// a table. Commit is the accepting button's body: read, validate (showing
// the message), OnAccepted for the dialog's own work, then keep the values
// as the next dialog's start (wvkit::LastValues).
//
//   class WvDlgExample : public WvDataDialog<ExampleData> { ... };
//   constructor:  build rows with wvkit, AddDialogFoot(..., [this] { return Commit(); }),
//                 SetData(wvkit::LastValues<ExampleData>());
#pragma once

#include "WvCommonCtrl/WvDialogKit.h"

#include <QDialog>

template <class Data>
class WvDataDialog : public QDialog {
public:
    using QDialog::QDialog;

    virtual void SetData(const Data& data) = 0;
    virtual Data GetData() const = 0;
    // Empty when data can be accepted.
    virtual QString Validate(const Data& data) const = 0;

    // True when the values were taken (and remembered).
    bool Commit()
    {
        const Data data = GetData();
        const QString message = Validate(data);
        if (!message.isEmpty()) {
            ShowMessage(message);
            OnRefused(data);
            return false;
        }
        if (!OnAccepted(data))
            return false;
        wvkit::LastValues<Data>() = data;
        return true;
    }

protected:
    // How a message of Validate is shown: the error box; a program that also
    // logs its messages overrides it.
    virtual void ShowMessage(const QString& text) { wvkit::ShowError(text); }
    // After a refusal's message, e.g. to focus the field at fault.
    virtual void OnRefused(const Data&) {}
    // The dialog's work on accepted values; false (after its own message)
    // keeps the dialog open and the last values as they were.
    virtual bool OnAccepted(const Data&) { return true; }
};

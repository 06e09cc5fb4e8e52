// What the generator's wizards share: the Cancel question, pages that show
// their messages under the program's tag, the remembered folder of the
// browse buttons, and output names that follow their source.
#pragma once

#include "WvL2GeneratorMessages.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvPropertySheet.h"

#include "platform/afx.h"
#include "platform/messagebox.h"

#include <QString>
#include <QStringList>

class QFontMetrics;
class QLineEdit;
class QListWidget;
class QWidget;

// Where each chooser of the generator's windows was used last, its start at
// the next opening (wvkit::LastValues, while the program runs).
struct WvGeneratorFolders {
    QString l1bSource;       // the L2 wizard's source
    QString l2Target;        // the L2 wizard's target folder
    QString l2Sources;       // the L3 wizard's sources
    QString gridFile;        // the L3 wizard's SST and PAR files
    QString l3Target;        // the L3 wizard's target folder
    QString wcvInput;        // both inputs of the WCV dialog
    QString wcvOutput;       // its output
    QString uploadFiles;     // the uploader's files, either level
};

namespace wizardpages {

inline WvGeneratorFolders& Folders() { return wvkit::LastValues<WvGeneratorFolders>(); }

// "Please Select Folder:" starting at remembered; a choice goes into edit
// and becomes the remembered folder. Cancel changes nothing.
void BrowseFolder(QWidget* parent, QLineEdit* edit, QString& remembered);

// File choosers that start where the last choice of their kind was made
// (remembered while the program runs); empty when cancelled.
QString ChooseFile(QWidget* parent, const QString& caption, const QString& filter, QString& remembered);
QStringList ChooseFiles(QWidget* parent, const QString& caption, const QString& filter, QString& remembered);
// A name typed without extension gets suffix; the caller asks about a file
// it would replace.
QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& filter, const QString& suffix,
                       QString& remembered);

// Output names follow the source: a name that is empty or still the one
// made for an earlier source is made anew; a name the user typed stays.
// made holds the names made last.
void FollowSource(CString& name, CString& made, const CString& fresh);

// A field the user reads but cannot type into, and looks so: the
// window's colour behind its text. Returns the edit.
QLineEdit* ReadOnlyField(QLineEdit* edit);

// A name an output may carry: not empty, and plain for the engine.
bool IsOutputName(const CString& name);

// Lists of paths whose files differ only late in their names (the hours of
// one day): every row shows its file name whole, its folder shortened in
// the middle when the row is too narrow, and holds the whole path as its
// tool tip.
void ShowWholeNames(QListWidget* list);
void AddWholePath(QListWidget* list, const QString& path);
// A path as such a row draws it in width pixels.
QString ShownPath(const QString& path, const QFontMetrics& metrics, int width);

}  // namespace wizardpages

// A wizard of the generator: Cancel asks "Are you sure cancel this job?"
// from the page askFrom on (No keeps the wizard open).
template <typename Data>
class WvGeneratorWizard : public WvWizard<Data> {
public:
    explicit WvGeneratorWizard(int askFrom, QWidget* parent = nullptr)
        : WvWizard<Data>(CString(), parent), m_nAskFrom(askFrom)
    {
    }

    void reject() override
    {
        if (this->currentId() >= m_nAskFrom &&
            platform::MessageBox("Are you sure cancel this job?", {}, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        WvWizard<Data>::reject();
    }

private:
    int m_nAskFrom;
};

// A page of a generator wizard: its messages go to the daily log under the
// program's tag and into a message box.
template <typename Data>
class WvGeneratorPage : public WvWizardPage<Data> {
public:
    explicit WvGeneratorPage(const char* caption)
    {
        this->setTitle(caption);
    }

    // Going back keeps what the user entered on the page.
    void cleanupPage() override
    {
        this->Store(this->Sheet().data);
        WvWizardPage<Data>::cleanupPage();
    }

protected:
    void ShowMessage(const CString& text) const override { ShowError("%s", text.GetString()); }
};

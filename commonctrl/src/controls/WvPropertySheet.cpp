#include "WvCommonCtrl/WvPropertySheet.h"

#include "WvUtil/WvQtBridge.h"

#include <QAbstractButton>

namespace {

struct ButtonText {
    QWizard::WizardButton button;
    const char* id;
    const char* text;
};

constexpr ButtonText kButtons[] = {
    {QWizard::BackButton, "ID_WIZBACK", "Back"},
    {QWizard::NextButton, "ID_WIZNEXT", "Next"},
    {QWizard::FinishButton, "ID_WIZFINISH", "Finish"},
    {QWizard::CancelButton, "IDCANCEL", "Cancel"},
};

}  // namespace

WvPropertySheet::WvPropertySheet(const CString& caption, QWidget* parent, UINT selectPage)
    : QWizard(parent), m_nSelectPage(selectPage)
{
    setWindowTitle(ToQString(caption));
    // The same look on every desktop, so the button texts are the same too.
    setWizardStyle(QWizard::ClassicStyle);
    for (const ButtonText& b : kButtons) {
        setButtonText(b.button, b.text);
        button(b.button)->setObjectName(b.id);
    }
}

WvPropertySheet::~WvPropertySheet() = default;

void WvPropertySheet::setVisible(bool visible)
{
    // The first page is chosen once the pages exist, before the wizard
    // starts on show.
    if (visible && currentId() == -1 && page(static_cast<int>(m_nSelectPage)) != nullptr)
        setStartId(static_cast<int>(m_nSelectPage));
    QWizard::setVisible(visible);
}

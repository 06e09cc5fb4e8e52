#include "WvCommonCtrl/WvPropertySheet.h"

#include "WvUtil/WvQtBridge.h"

#include <QAbstractButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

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
    // A page's needs are known once it is laid out, after the switch.
    connect(this, &QWizard::currentIdChanged, this, [this] { QTimer::singleShot(0, this, [this] { FitPage(); }); });
}

void WvPropertySheet::FitPage()
{
    QWizardPage* shownPage = currentPage();
    if (!isVisible() || shownPage == nullptr)
        return;
    // What the page lacks of its controls' needs, the window grows by (the
    // wizard's own minimum still follows the page shown before).
    const QSize lack = (shownPage->minimumSizeHint() - shownPage->size()).expandedTo(QSize(0, 0));
    if (lack.width() > 0 || lack.height() > 0)
        resize(size() + lack);
    const QScreen* shown = screen();
    if (shown == nullptr)
        return;
    const QRect room = shown->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveRight(std::min(frame.right(), room.right()));
    frame.moveBottom(std::min(frame.bottom(), room.bottom()));
    frame.moveLeft(std::max(frame.left(), room.left()));
    frame.moveTop(std::max(frame.top(), room.top()));
    if (frame.topLeft() != frameGeometry().topLeft())
        move(frame.topLeft());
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

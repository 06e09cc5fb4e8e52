/*
 * Builds an about box once, in its constructor: the program's icon beside a text the mouse can
 * select, with a single OK button that accepts the dialog.
 */
#include "WvCommonCtrl/WvAboutDlg.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvUtil/WvTitleBar.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

WvAboutDlg::WvAboutDlg(const QString& caption, const QString& text, QWidget* parent) : QDialog(parent)
{
    setObjectName("idd_100");
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = wvkit::Named(new QLabel, "idi_128");
    // An application without a window icon gets the style's information icon, so the row does not
    // open on an empty label.
    const QIcon program = qApp->windowIcon().isNull() ? style()->standardIcon(QStyle::SP_MessageBoxInformation)
                                                      : qApp->windowIcon();
    icon->setPixmap(program.pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
    auto* label = wvkit::Named(new QLabel(text), "idc_1216");
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(label, 1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("IDOK");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    WvTitleBar::Reserve(this, layout);
    // The dialog takes the size its contents ask for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

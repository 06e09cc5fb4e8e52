// A program's About box (dialog 100): the program's icon, its text
// (control 1216) and "OK".
#pragma once

#include <QDialog>

class WvAboutDlg : public QDialog {
public:
    WvAboutDlg(const QString& caption, const QString& text, QWidget* parent = nullptr);
};

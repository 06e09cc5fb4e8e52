#include "WvDlgEditArea.h"

#include "WvBatchProcLog.h"

#include <QLineEdit>

WvDlgEditArea::WvDlgEditArea(const CRect& area, QWidget* parent)
    : WvUIDlgEditArea(BatchForm, WvAreaCorners::Grid(), area, parent)
{
}

std::optional<CRect> WvDlgEditArea::DoModal()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return GetArea();
}

void WvDlgEditArea::ShowMessage(const QString& text) { LogMessage("%s", text.toUtf8().constData()); }

CRect ReadAreaFields(const std::array<QLineEdit*, 4>& fields)
{
    return CRect(fields[0]->text().toInt(), fields[1]->text().toInt(), fields[2]->text().toInt(),
                 fields[3]->text().toInt());
}

void ShowAreaFields(const std::array<QLineEdit*, 4>& fields, const CRect& area)
{
    const int values[] = {area.left, area.top, area.right, area.bottom};
    for (int i = 0; i < 4; ++i)
        fields[i]->setText(QString::number(values[i]));
}

/*
 * Lets the user edit an area in the pixels of one listed file, or of the whole grid when no file
 * can be read. The file's metadata is loaded first and supplies the corners the dialog works with.
 */
#include "WvDlgEditArea.h"

#include "WvBatchProcLog.h"

#include "WvCommonObj/WvObjectHDFMeta.h"

#include <QLineEdit>

WvDlgEditAreaFile::WvDlgEditAreaFile(const CString& path)
{
    // A file that does not read converts as the whole grid, without a box.
    if (path.IsEmpty() || !WvObjectHDFMeta::GetProductFileError(path).IsEmpty())
        return;
    meta = std::make_unique<WvObjectHDFMeta>();
    if (!meta->ReadFileMeta(path))
        meta.reset();
}

WvDlgEditAreaFile::~WvDlgEditAreaFile() = default;

WvAreaCorners WvDlgEditAreaFile::Corners() const
{
    return meta ? WvAreaCorners::OfFile(meta.get()) : WvAreaCorners::Grid();
}

// The file base is listed first, so its metadata is loaded before Corners() is called for the
// dialog base, and is released only after that base has gone.
WvDlgEditArea::WvDlgEditArea(const CRect& area, const CString& file, QWidget* parent)
    : WvDlgEditAreaFile(file), WvUIDlgEditArea(BatchForm, Corners(), area, parent)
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
    // An empty field, or one that is no number, reads as 0.
    return CRect(fields[0]->text().toInt(), fields[1]->text().toInt(), fields[2]->text().toInt(),
                 fields[3]->text().toInt());
}

void ShowAreaFields(const std::array<QLineEdit*, 4>& fields, const CRect& area)
{
    const int values[] = {area.left, area.top, area.right, area.bottom};
    for (int i = 0; i < 4; ++i)
        fields[i]->setText(QString::number(values[i]));
}

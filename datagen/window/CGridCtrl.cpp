/*
 * Shows an item's values in a table view and moves them between the item, the clipboard and files.
 * The view, copying and pasting go through m_model, while the file transfers read and write the
 * item's WvHdfData directly, so a load ends with m_model->Reload(). A selection is measured before
 * Qt makes it, so an oversized one is refused as a whole. The transfers return 0 when there is no
 * item and tell file errors in a message box; a save fills a staged file and commits it as its
 * last step.
 */
#include "CGridCtrl.h"

#include "WvGridText.h"

#include "WvHdfEos/WvHdfData.h"

#include "platform/atomicfile.h"
#include "platform/inputfile.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The raw transfers hold this many rows at a time, so their buffer grows with the length of a row
// and not with the number of rows.
constexpr int kBandRows = 64;

// The result is 0, the failure value of the transfers, so a caller can tell the reason and give up
// in one return statement.
int FileError(const CString& path, const std::string& reason)
{
    const std::string text = std::string(path.GetString()) + "\nCannot open the file: " + reason;
    platform::MessageBox(text, {}, MB_OK | MB_ICONERROR);
    return 0;
}

int FileError(const CString& path, int error)
{
    return FileError(path, std::string(std::strerror(error)));
}

// The regular file at path for reading, opened without waiting (a pipe
// waits for its writer) and read through what was opened; not open when
// the reason was told.
platform::InputFile OpenInput(const CString& path)
{
    platform::InputFile file(path.str());
    if (!file.Open()) FileError(path, file.Reason());
    return file;
}

int Refuse(const char* text)
{
    platform::MessageBox(text, {}, MB_OK | MB_ICONERROR);
    return 0;
}

// "Unable to save grid list" with the system's reason.
int SaveFailed(const CString& path, int error)
{
    return Refuse(("Unable to save grid list\n" + platform::WriteFailureText(path.str(), error)).c_str());
}

// False with the reason in errno.
bool WriteAll(int fd, const char* bytes, size_t size)
{
    // write() may take fewer bytes than it was given. If it takes 60 of 100, the next pass offers
    // the remaining 40 from where it stopped.
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        // A signal that arrives before any byte was written is no failure, so the same bytes are
        // offered again.
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes sets no errno, so one is supplied here; otherwise the caller would
        // report a stale reason.
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

CGridCtrl::CGridCtrl(QWidget* parent) : QTableView(parent), m_model(new WvItemGridModel(this))
{
    setObjectName("MFCGridCtrl");
    setModel(m_model);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // Fixed sizes: the headers never measure the cells, so no cell is read
    // that is not shown.
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()})
        header->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultSectionSize(50);
    verticalHeader()->setDefaultSectionSize(25);
    verticalHeader()->setFixedWidth(50);
    setWordWrap(false);
}

void CGridCtrl::SetData(WvHdfData* data)
{
    m_model->SetData(data);
    const bool single = data && data->GetDataDim() == CSize(1, 1);
    // The sampling reads through the model, so the model must have the new data first. Ten pixels
    // are added to the widest text, with a floor of 50, or 150 for a one-value item: a text of 72
    // pixels gives a column of 82, one of 30 pixels gives 50.
    horizontalHeader()->setDefaultSectionSize(std::max(single ? 150 : 50, WidestSampledText() + 10));
}

int CGridCtrl::WidestSampledText() const
{
    // The top-left block the window shows first and a lattice over the
    // whole item: a bounded number of reads, whatever the item's size.
    const int rows = m_model->rowCount(), columns = m_model->columnCount();
    const QFontMetrics metrics(font());
    int widest = 0;
    auto measure = [&](int r, int c) {
        widest = std::max(widest, metrics.horizontalAdvance(m_model->index(r, c).data().toString()));
    };
    // These bounds cap the work at 40 * 40 + 64 * 64 = 5696 reads.
    constexpr int kBlock = 40, kLattice = 64;
    for (int r = 0; r < std::min(rows, kBlock); ++r)
        for (int c = 0; c < std::min(columns, kBlock); ++c)
            measure(r, c);
    // The steps run from the first row to the last. With 1000 rows, i = 1 gives 999 * 1 / 63 = 15
    // and i = 63 gives 999. The product is taken in 64 bits because (rows - 1) * 63 can exceed an
    // int. With fewer than 64 columns some columns are measured more than once, which changes
    // nothing in the maximum.
    for (int i = 0; i < kLattice && rows > kBlock; ++i)
        for (int j = 0; j < kLattice && columns > 0; ++j)
            measure(static_cast<int>(static_cast<int64_t>(rows - 1) * i / (kLattice - 1)),
                    static_cast<int>(static_cast<int64_t>(columns - 1) * j / (kLattice - 1)));
    return widest;
}

int CGridCtrl::CheckSelectionSize(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    // Row and column 0 are the headers, so a range that touches them is measured from the first
    // data cell; 0 to 0 becomes 1 to 1.
    firstRow = std::max(firstRow, 1);
    lastRow = std::max(lastRow, 1);
    firstColumn = std::max(firstColumn, 1);
    lastColumn = std::max(lastColumn, 1);
    if (lastRow < firstRow || lastColumn < firstColumn)
        return 1;
    const unsigned area = static_cast<unsigned>(lastRow - firstRow) * static_cast<unsigned>(lastColumn - firstColumn);
    if (area > kMaxSelectedArea) {
        emit StatusText(QString::asprintf("Selected area is oversized. [max=%u, select=%u]", kMaxSelectedArea, area));
        return 0;
    }
    emit StatusText("Ready");
    return 1;
}

// Takes model indexes, where the first value is (0, 0), and adds one to get the grid coordinates
// CheckSelectionSize expects. A range that does not lie in the model is left to Qt: for an empty
// model selectAll() asks for a last row of -1, and there is nothing to measure.
bool CGridCtrl::AllowRange(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    if (firstRow < 0 || firstColumn < 0 || lastRow < 0 || lastColumn < 0 || lastRow >= m_model->rowCount() ||
        lastColumn >= m_model->columnCount())
        return true;
    return CheckSelectionSize(firstRow + 1, firstColumn + 1, lastRow + 1, lastColumn + 1) != 0;
}

void CGridCtrl::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    // The range the view is about to select: from the anchor cell (the
    // current one) to the cell under the rectangle's far corner.
    const QModelIndex from = indexAt(rect.topLeft());
    const QModelIndex to = indexAt(rect.bottomRight());
    // Either corner may hold the larger row or column, so both are put in order before measuring.
    // A corner outside the cells has no valid index, and then the base class decides alone.
    if (from.isValid() && to.isValid() &&
        !AllowRange(std::min(from.row(), to.row()), std::min(from.column(), to.column()),
                    std::max(from.row(), to.row()), std::max(from.column(), to.column())))
        return;
    QTableView::setSelection(rect, command);
}

void CGridCtrl::selectAll()
{
    if (AllowRange(0, 0, m_model->rowCount() - 1, m_model->columnCount() - 1))
        QTableView::selectAll();
}

void CGridCtrl::keyPressEvent(QKeyEvent* event)
{
    // A value cannot be cut out of an item, so cut copies.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        // Handled before the base class, whose own copy takes just the current cell.
        CopySelection();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        return;
    }
    QTableView::keyPressEvent(event);
}

// The selected block as tab-separated lines, as spreadsheets exchange it.
void CGridCtrl::CopySelection() const
{
    const QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.isEmpty())
        return;
    // The bounding box of the selection is copied. With only cells (1, 1) and (3, 2) selected, the
    // text holds rows 1 to 3 and columns 1 to 2, including the four cells between them that are
    // not selected.
    int top = cells[0].row(), bottom = top, left = cells[0].column(), right = left;
    for (const QModelIndex& cell : cells) {
        top = std::min(top, cell.row());
        bottom = std::max(bottom, cell.row());
        left = std::min(left, cell.column());
        right = std::max(right, cell.column());
    }
    QString text;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            if (column > left) text += '\t';
            text += m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
        }
        text += '\n';
    }
    QApplication::clipboard()->setText(text);
}

void CGridCtrl::Paste()
{
    // The current cell becomes the top-left corner of the pasted block, whatever else is selected.
    const QModelIndex start = currentIndex();
    if (!start.isValid())
        return;
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    // Text from CopySelection ends with a newline, so the split yields one more, empty line. Its
    // single blank field is skipped like other blank fields, and the cell below the block keeps
    // its value.
    for (int r = 0; r < lines.size(); ++r) {
        const QStringList fields = lines[r].split('\t');
        for (int c = 0; c < fields.size(); ++c)
            if (!fields[c].trimmed().isEmpty())
                m_model->setData(m_model->index(start.row() + r, start.column() + c), fields[c], Qt::EditRole);
    }
}

int CGridCtrl::SaveDataBinary(const CString& path)
{
    WvHdfData* data = m_model->Data();
    if (!data)
        return 0;
    platform::StagedFile file(path.GetString());
    if (file.Error() != 0)
        return FileError(path, file.Error());
    const int rows = static_cast<int>(data->GetDataDim().cy);
    const size_t rowBytes = data->GetRowBytes();
    std::vector<char> band(rowBytes * kBandRows);
    for (int row = 0; row < rows; row += kBandRows) {
        // The last band may be shorter: 150 rows go out as 64, 64 and 22.
        const int count = std::min(kBandRows, rows - row);
        if (!data->CopyRows(row, count, band.data()))
            return Refuse("Unable to save grid list");
        if (!WriteAll(file.Descriptor(), band.data(), static_cast<size_t>(count) * rowBytes))
            return SaveFailed(path, errno);
    }
    // Reached only after all rows were written. The earlier returns leave the staged file
    // uncommitted, and a commit that fails is reported like a failed write.
    if (const int rc = file.Commit(); rc != 0)
        return SaveFailed(path, rc);
    return 1;
}

int CGridCtrl::LoadDataBinary(const CString& path)
{
    WvHdfData* data = m_model->Data();
    if (!data)
        return 0;
    const platform::InputFile in = OpenInput(path);
    if (!in.Open())
        return 0;
    const int rows = static_cast<int>(data->GetDataDim().cy);
    const size_t rowBytes = data->GetRowBytes();
    std::vector<char> band(rowBytes * kBandRows);
    int result = 1;
    for (int row = 0; row < rows; row += kBandRows) {
        const int count = std::min(kBandRows, rows - row);
        const size_t want = rowBytes * static_cast<size_t>(count);
        const std::int64_t at = static_cast<std::int64_t>(rowBytes) * row;
        // The bytes the file still has for this band, 0 once the offset reaches its end. With rows
        // of 8 bytes, 100 rows and a file of 604 bytes, the second band starts at 512, wants 36 *
        // 8 = 288 and gets 92.
        const size_t got = at >= in.Size() ? 0 : std::min(want, static_cast<size_t>(in.Size() - at));
        if (got > 0 && in.ReadAt(at, band.data(), got) != 0) {
            result = Refuse("Unable to load grid data");
            break;
        }
        // Rounding up counts the cut row too: 92 bytes of 8-byte rows make (92 + 7) / 8 = 12 rows.
        // Their old values are fetched first and overlaid with the 92 bytes, so the last 4 bytes
        // of the twelfth row survive. A short file still counts as success.
        if (got < want) {
            // A short file: the rest of its last rows keeps the values it had.
            const int partialRows = static_cast<int>((got + rowBytes - 1) / rowBytes);
            if (partialRows > 0) {
                std::vector<char> old(rowBytes * static_cast<size_t>(partialRows));
                data->CopyRows(row, partialRows, old.data());
                std::memcpy(old.data(), band.data(), got);
                data->PutRows(row, partialRows, old.data());
            }
            break;
        }
        data->PutRows(row, count, band.data());
    }
    // Bands stored before a read error stay in the item, so the model is reloaded on that path as
    // well.
    m_model->Reload();
    return result;
}

int CGridCtrl::SaveDataText(const CString& path, const CString& separator)
{
    WvHdfData* data = m_model->Data();
    if (!data)
        return 0;
    platform::StagedFile file(path.GetString());
    if (file.Error() != 0)
        return FileError(path, file.Error());
    const int columns = static_cast<int>(data->GetDataDim().cx);
    const int rows = static_cast<int>(data->GetDataDim().cy);
    std::string line;
    for (int row = 0; row < rows; ++row) {
        line.clear();
        for (int column = 0; column < columns; ++column) {
            // Values are written without quoting, so a separator inside a value would split it
            // into two fields on loading.
            line += data->GetData(column, row).GetString();
            line += column + 1 < columns ? separator.GetString() : "\n";
        }
        if (!WriteAll(file.Descriptor(), line.data(), line.size()))
            return SaveFailed(path, errno);
    }
    if (const int rc = file.Commit(); rc != 0)
        return SaveFailed(path, rc);
    return 1;
}

int CGridCtrl::LoadDataText(const CString& path, const CString& separator)
{
    WvHdfData* data = m_model->Data();
    // An empty separator offers no place to split a line, so it is refused before the file is
    // opened.
    if (!data || separator.IsEmpty())
        return 0;
    const platform::InputFile file = OpenInput(path);
    if (!file.Open())
        return 0;
    std::string text;
    constexpr std::int64_t limit = platform::limits::kTableBytes;
    if (const int rc = file.ReadAll(&text, limit); rc != 0) {
        return Refuse(("Unable to load grid data\n" + file.ReadFailure(rc, limit)).c_str());
    }
    std::istringstream in(std::move(text));
    const int columns = static_cast<int>(data->GetDataDim().cx);
    const int rows = static_cast<int>(data->GetDataDim().cy);
    // Each accepted field goes straight into the item, so fields stored before a failing one stay
    // changed.
    const int read = WvReadGridText(in, separator.GetString(), columns, rows,
                                    [data](int column, int row, std::string_view field) {
                                        // A NUL would cut the field short: no value.
                                        return field.find('\0') == std::string_view::npos &&
                                               data->SetData(column, row, CString(std::string(field).c_str())) != 0;
                                    });
    // Only a negative result is turned into a message and 0; other results are passed on as they
    // are.
    const int result = read < 0 ? Refuse("Unable to load grid data") : read;
    m_model->Reload();
    return result;
}

/*
 * Builds the colour scale dialog and moves values between its widgets, its members and the current
 * colour table, which is an entry of the shared list ms_pColTable. Init picks that table before
 * the first show event, which fills the combos and loads it. Choosing a table copies its settings
 * to the members and UpdateData(FALSE) puts them in the widgets; handlers then call
 * UpdateData(TRUE) to check and read the fields back before they use the members. The histogram
 * view and the colour bar paint what the dialog gives them and send mouse positions back to it.
 */
#include "WvCommonCtrl/WvDlgColorTable.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvDC/WvDCHistogram.h"
#include "WvParm/WvDataParmColorTable.h"
#include "WvProc/WvDataHistogram.h"
#include "WvUtil/WvComboBoxEx.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <vector>

// The histogram's place in the dialog: the drawing, the bin under the
// mouse, a left click for the minimum and a right click for the maximum.
class WvDlgColorTable::HistogramView : public QWidget {
public:
    explicit HistogramView(WvDlgColorTable& dialog) : m_dialog(dialog)
    {
        setObjectName("histogram");
        // The view is painted without scaling and the mouse x is used as a bin number, so the size
        // must stay fixed.
        setFixedSize(kHistogramWidth, kHistogramHeight);
        // Without tracking, Qt sends move events only while a button is held, and the texts would
        // not follow a hovering mouse.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QImage& picture = m_dialog.GetHistogramImage();
        // Until DrawGraph has run for the first time the image is null, and the view shows the
        // plain window colour.
        if (picture.isNull())
            painter.fillRect(rect(), palette().window());
        else
            painter.drawImage(QPoint(0, 0), picture, rect());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // The pixel column is passed on as the bin number; UpdateColorTableInfo drops values
        // outside the bins, so no check is needed here.
        m_dialog.UpdateColorTableInfo(event->position().toPoint().x());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
            m_dialog.OnHistogramClick(event->position().toPoint().x(), event->button() == Qt::LeftButton);
    }

private:
    WvDlgColorTable& m_dialog;
};

namespace {

// The field is made without a parent. The dialog becomes its owner when the layout that holds it
// is installed, so each field made here must be added to a layout.
QLineEdit* Edit(const char* id, int width = 40)
{
    auto* edit = wvkit::Named(new QLineEdit, id);
    edit->setMaximumWidth(width);
    return edit;
}

// A row of three colour fields after its label, and its "color" button.
QHBoxLayout* ColourRow(const char* label, QLineEdit* const (&fields)[3], QPushButton* pick)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label));
    for (QLineEdit* field : fields)
        row->addWidget(field);
    row->addWidget(pick);
    row->addStretch();
    return row;
}

// Pairs a field with the function that checks and stores its text, so that UpdateData can treat
// fields of different types in one loop and still knows which one to focus after an error.
struct FieldCheck {
    QLineEdit* edit;
    // Stores the text when it is valid and returns the message otherwise.
    std::function<const char*(const QString&)> take;
};

// The returned function keeps a reference to target, which must outlive it. Both ends are allowed:
// "0" and "255" are stored, while "256", "-1" and an empty field return the message and leave
// target unchanged.
std::function<const char*(const QString&)> Byte(BYTE& target)
{
    return [&target](const QString& text) -> const char* {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (!ok || v < 0 || v > 255)
            return "Please enter an integer between 0 and 255.";
        target = static_cast<BYTE>(v);
        return nullptr;
    };
}

// There is no range check here; ApplyAutoRange compares min and max later. QString::toFloat
// expects a dot as the decimal sign whatever the user's locale is, and a refused text leaves
// target as it was.
std::function<const char*(const QString&)> Float(float& target)
{
    return [&target](const QString& text) -> const char* {
        bool ok = false;
        const float v = text.trimmed().toFloat(&ok);
        if (!ok)
            return "Please enter a number.";
        target = v;
        return nullptr;
    };
}

// Both bounds are inclusive: with 50 and 5000, "50" is stored and "49" is refused. Only the
// message pointer is captured, so the text must live as long as the function; the callers pass
// string literals.
std::function<const char*(const QString&)> Unsigned(UINT& target, UINT lo, UINT hi, const char* message)
{
    return [&target, lo, hi, message](const QString& text) -> const char* {
        bool ok = false;
        const uint v = text.trimmed().toUInt(&ok);
        if (!ok || v < lo || v > hi)
            return message;
        target = v;
        return nullptr;
    };
}

// Six significant digits are kept, so a value can change on its way through a field: 1234.5678 is
// shown as 1234.57, and the next UpdateData(TRUE) stores 1234.57.
QString FloatText(float v) { return QString::number(v, 'g', 6); }

}  // namespace

WvDlgColorTable::WvDlgColorTable(QWidget* parent) : QDialog(parent)
{
    setObjectName("IDD_21003");
    setWindowTitle("Color scale");
    // Only makes and connects the widgets. Their values come at the first show, when Init has had
    // the chance to choose a table.
    BuildControls();
}

WvDlgColorTable::~WvDlgColorTable() = default;

// Lays out the groups from top to bottom and connects the signals last, when all widgets exist,
// because most handlers go through UpdateData and that touches every field.
void WvDlgColorTable::BuildControls()
{
    auto* layout = new QVBoxLayout(this);

    auto* tableRow = new QHBoxLayout;
    tableRow->addWidget(new QLabel("#Color table :"));
    m_ctrlTable = wvkit::Named(new WvComboBoxEx, "idc_21117");
    tableRow->addWidget(m_ctrlTable, 1);
    layout->addLayout(tableRow);

    // The histogram over the colour bar, both 256 pixels wide, with the
    // texts of the bin under the mouse and its colour swatch beside them.
    auto* chart = new QGridLayout;
    auto* view = new HistogramView(*this);
    m_histogramView = view;
    chart->addWidget(view, 0, 0);
    m_colorBar = wvkit::Named(new WvStaticColorTable, "idc_21116");
    // Same width as the histogram above it, so a pixel column stands for the same number in both:
    // the bin above and the table entry below.
    m_colorBar->setFixedSize(kHistogramWidth, 30);
    chart->addWidget(m_colorBar, 1, 0);
    auto* info = new QVBoxLayout;
    info->addWidget(new QLabel("# Histogram:"));
    m_histogramText = wvkit::Named(new QLabel, "idc_21139");
    info->addWidget(m_histogramText);
    info->addWidget(new QLabel("# Color(R,G,B):"));
    m_colourText = wvkit::Named(new QLabel, "idc_21135");
    info->addWidget(m_colourText);
    wvkit::ReserveTextRoom(m_histogramText, "X=-0000000.000000\nY=0000000.000000\nTotal X(min,max,cur)=\n"
                                            " -0000000.000, -0000000.000, -0000000.000000");
    wvkit::ReserveTextRoom(m_colourText, "color[255] = 255,255,255");
    m_swatch = wvkit::Named(new QWidget, "idc_21149");
    m_swatch->setFixedSize(40, 16);
    // A plain QWidget paints its palette's window colour only with this flag; UpdateColorTableInfo
    // changes that colour to show the entry under the mouse.
    m_swatch->setAutoFillBackground(true);
    info->addWidget(m_swatch);
    info->addWidget(new QLabel("# min = left button, max = right button\n# User histogram = Red line\n"
                               "# Total histogram = Black line\n# min, max = Yellow line"));
    info->addStretch();
    // Column 1, two rows high, so the texts stand beside both the histogram and the colour bar.
    chart->addLayout(info, 0, 1, 2, 1);
    layout->addLayout(chart);

    auto* copyGroup = new QGroupBox("Copy color table");
    auto* copyRow = new QHBoxLayout(copyGroup);
    copyRow->addWidget(new QLabel("Color table:"));
    m_ctrlCopy = wvkit::Named(new WvComboBoxEx, "idc_21151");
    copyRow->addWidget(m_ctrlCopy, 1);
    auto* reverse = wvkit::NamedButton("idc_21152", "Reverse table");
    copyRow->addWidget(reverse);
    layout->addWidget(copyGroup);

    // Row 0 is the single entry, row 1 the start of a section and row 2 its end. The fields, the
    // index combos, the pick buttons and m_colour share this order, and the handlers get the row
    // number as their argument.
    const char* colourIds[3][3] = {
        {"idc_21129", "idc_21130", "idc_21131"}, {"idc_21136", "idc_21137", "idc_21138"}, {"idc_3", "idc_21140", "idc_21141"}};
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            m_editColour[k][c] = Edit(colourIds[k][c]);
    QPushButton* picks[3] = {wvkit::NamedButton("idc_21114", "color"), wvkit::NamedButton("idc_21132", "color"),
                             wvkit::NamedButton("idc_21133", "color")};
    const char* indexIds[3] = {"idc_21126", "idc_21127", "idc_21128"};
    for (int k = 0; k < 3; ++k)
        m_ctrlIndex[k] = wvkit::Named(new WvComboBoxEx, indexIds[k]);

    auto* modify = new QGroupBox("Modify Color");
    auto* modifyRows = new QVBoxLayout(modify);
    auto* indexRow = new QHBoxLayout;
    indexRow->addWidget(new QLabel("Index:"));
    indexRow->addWidget(m_ctrlIndex[0]);
    indexRow->addLayout(ColourRow("RGB:", m_editColour[0], picks[0]));
    modifyRows->addLayout(indexRow);
    auto* sectionRow = new QHBoxLayout;
    sectionRow->addWidget(new QLabel("Section:"));
    sectionRow->addWidget(m_ctrlIndex[1]);
    sectionRow->addWidget(new QLabel("~"));
    sectionRow->addWidget(m_ctrlIndex[2]);
    sectionRow->addStretch();
    modifyRows->addLayout(sectionRow);
    modifyRows->addLayout(ColourRow("Start RGB:", m_editColour[1], picks[1]));
    modifyRows->addLayout(ColourRow("End RGB:", m_editColour[2], picks[2]));
    layout->addWidget(modify);

    auto* fillGroup = new QGroupBox("FillValue");
    auto* fillRows = new QVBoxLayout(fillGroup);
    auto* fillValueRow = new QHBoxLayout;
    fillValueRow->addWidget(new QLabel("FillValue:"));
    m_editFill = Edit("idc_21147", 90);
    fillValueRow->addWidget(m_editFill);
    fillValueRow->addStretch();
    fillRows->addLayout(fillValueRow);
    const char* fillIds[3] = {"idc_21143", "idc_21144", "idc_21145"};
    for (int c = 0; c < 3; ++c)
        m_editFillColour[c] = Edit(fillIds[c]);
    auto* fillPick = wvkit::NamedButton("idc_21148", "color");
    fillRows->addLayout(ColourRow("FillColor RGB:", m_editFillColour, fillPick));
    layout->addWidget(fillGroup);

    auto* rangeGroup = new QGroupBox("Data Range(X)");
    auto* rangeRow = new QHBoxLayout(rangeGroup);
    m_checkLog = wvkit::Named(new QCheckBox("log scale"), "idc_21195");
    m_checkAuto = wvkit::Named(new QCheckBox("Auto Range"), "idc_21121");
    m_editMin = Edit("idc_21122", 90);
    m_editMax = Edit("idc_21123", 90);
    rangeRow->addWidget(m_checkLog);
    rangeRow->addWidget(m_checkAuto);
    rangeRow->addWidget(new QLabel("Min:"));
    rangeRow->addWidget(m_editMin);
    rangeRow->addWidget(new QLabel("Max:"));
    rangeRow->addWidget(m_editMax);
    rangeRow->addStretch();
    layout->addWidget(rangeGroup);

    auto* barGroup = new QGroupBox("Colorbar");
    auto* barRow = new QHBoxLayout(barGroup);
    m_checkShow = wvkit::Named(new QCheckBox("Show Colorbar"), "idc_21125");
    m_checkFix = wvkit::Named(new QCheckBox("Fix Colorbar"), "idc_21134");
    m_editWidth = Edit("idc_21196", 60);
    m_editHeight = Edit("idc_21198", 60);
    barRow->addWidget(m_checkShow);
    barRow->addWidget(m_checkFix);
    barRow->addWidget(new QLabel("Width:"));
    barRow->addWidget(m_editWidth);
    barRow->addWidget(new QLabel("Height:"));
    barRow->addWidget(m_editHeight);
    barRow->addStretch();
    layout->addWidget(barGroup);

    auto* files = new QHBoxLayout;
    // The connections below address these buttons by position, so a new button must not change the
    // order of import, export, restore and save.
    QPushButton* fileButtons[4] = {
        wvkit::NamedButton("idc_21118", "&Import..."), wvkit::NamedButton("idc_21119", "&Export..."),
        wvkit::NamedButton("idc_21150", "Restore"), wvkit::NamedButton("idc_21142", "Save")};
    for (QPushButton* b : fileButtons)
        files->addWidget(b);
    files->addStretch();
    auto* foot = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    wvkit::Named(foot->button(QDialogButtonBox::Ok), "IDOK");
    wvkit::Named(foot->button(QDialogButtonBox::Cancel), "IDCANCEL");
    files->addWidget(foot);
    layout->addLayout(files);
    // Enter in a field leaves it (and applies it), it never closes the dialog.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    // QComboBox sends activated only for a choice by the user, not for setCurrentIndex, so filling
    // the combos in code does not start these handlers.
    connect(m_ctrlTable, &QComboBox::activated, this, [this] { OnCbnSelchangeColorTable(); });
    connect(m_ctrlCopy, &QComboBox::activated, this, [this] { OnCopySource(); });
    for (int k = 0; k < 3; ++k)
        connect(m_ctrlIndex[k], &QComboBox::activated, this, [this, k] { OnIndexChosen(k); });
    connect(reverse, &QPushButton::clicked, this, [this] { OnReverse(); });
    for (int c = 0; c < 3; ++c) {
        // Sent on Enter or when the field loses the focus, but not by setText, so
        // UpdateData(FALSE) can fill the fields without applying them again.
        connect(m_editColour[0][c], &QLineEdit::editingFinished, this, [this] { ApplyColorIndex(); });
        connect(m_editColour[1][c], &QLineEdit::editingFinished, this, [this] { ApplyColorSection(); });
        connect(m_editColour[2][c], &QLineEdit::editingFinished, this, [this] { ApplyColorSection(); });
        connect(m_editFillColour[c], &QLineEdit::editingFinished, this, [this] { ApplyFillvalue(); });
    }
    connect(m_editFill, &QLineEdit::editingFinished, this, [this] { ApplyFillvalue(); });
    for (int k = 0; k < 3; ++k)
        connect(picks[k], &QPushButton::clicked, this, [this, k] { PickColour(k); });
    // 3 means the fill colour, which has its own array beside the three rows of m_colour.
    connect(fillPick, &QPushButton::clicked, this, [this] { PickColour(3); });
    // The check boxes use clicked and not toggled, because setChecked in UpdateData(FALSE) would
    // send toggled and start the handlers from code.
    connect(m_checkAuto, &QCheckBox::clicked, this, [this] { OnBnClickedAutoRange(); });
    connect(m_checkLog, &QCheckBox::clicked, this, [this] {
        if (UpdateData(TRUE))
            ApplyAutoRange();
    });
    connect(m_editMin, &QLineEdit::editingFinished, this, [this] { ApplyAutoRange(); });
    connect(m_editMax, &QLineEdit::editingFinished, this, [this] { ApplyAutoRange(); });
    connect(m_checkShow, &QCheckBox::clicked, this, [this] { OnBnClickedShowColorbar(); });
    connect(fileButtons[0], &QPushButton::clicked, this, [this] { OnImport(); });
    connect(fileButtons[1], &QPushButton::clicked, this, [this] { OnExport(); });
    connect(fileButtons[2], &QPushButton::clicked, this, [this] { OnRestore(); });
    connect(fileButtons[3], &QPushButton::clicked, this, [this] { OnSave(); });
    // OK passes through the field checks in OnOK, while Cancel closes the dialog without them.
    connect(foot, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(foot, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Call this before the dialog is shown. The data values are not copied, and ApplyAutoRange reads
// them again for each new histogram, so they must stay alive while the dialog is in use. A null
// values pointer sets the count to 0. FALSE means that there is no list, no item or no table for
// the product.
BOOL WvDlgColorTable::Init(WvUITALVOption* options, WvObjectTreeItem* item, float* values, int count,
                           CString productName)
{
    if (ms_pColTable == nullptr || item == nullptr)
        return FALSE;
    m_pOption = options;
    m_pItem = item;
    m_pValues = values;
    m_nCount = values != nullptr ? count : 0;
    m_pCurTable = ms_pColTable->GetColorTable(WvDataParmColorTable::GetProductID(productName));
    return m_pCurTable != nullptr;
}

// Sets members only; the fields show them after the next UpdateData(FALSE), the first of which
// comes with the first show. Width should be 50 to 5000 and height 20 to 5000, because
// UpdateData(TRUE) refuses other sizes and the handlers that depend on it would then stop.
void WvDlgColorTable::SetScaleInfo(BOOL show, BOOL fix, CSize size)
{
    m_bShowScale = show;
    m_bFixScale = fix;
    m_nScaleWidth = static_cast<UINT>(size.cx);
    m_nScaleHeight = static_cast<UINT>(size.cy);
}

// FALSE writes the members to the widgets and cannot fail. TRUE checks the text fields one after
// the other and stops at the first bad one with a message, the focus on that field and a FALSE
// result. Fields before it are stored by then: with a bad fill value, the nine colour bytes are
// already taken, while the range, the sizes and the check boxes keep their old members. Callers
// must therefore not go on after FALSE.
BOOL WvDlgColorTable::UpdateData(BOOL saveAndValidate)
{
    if (!saveAndValidate) {
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                m_editColour[k][c]->setText(QString::number(m_colour[k][c]));
        for (int c = 0; c < 3; ++c)
            m_editFillColour[c]->setText(QString::number(m_fillColour[c]));
        m_editFill->setText(FloatText(m_fFillValue));
        m_editMin->setText(FloatText(m_fMin));
        m_editMax->setText(FloatText(m_fMax));
        m_editWidth->setText(QString::number(m_nScaleWidth));
        m_editHeight->setText(QString::number(m_nScaleHeight));
        m_checkLog->setChecked(m_bLogScale);
        m_checkAuto->setChecked(m_bAutoRange);
        m_checkShow->setChecked(m_bShowScale);
        m_checkFix->setChecked(m_bFixScale);
        return TRUE;
    }
    // The checks run in the order they are added, which decides the field that is reported when
    // several are wrong. They hold references to members and are used only within this call.
    std::vector<FieldCheck> checks;
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            checks.push_back({m_editColour[k][c], Byte(m_colour[k][c])});
    checks.push_back({m_editFill, Float(m_fFillValue)});
    for (int c = 0; c < 3; ++c)
        checks.push_back({m_editFillColour[c], Byte(m_fillColour[c])});
    checks.push_back({m_editMin, Float(m_fMin)});
    checks.push_back({m_editMax, Float(m_fMax)});
    // The sizes are checked even while the colour bar is switched off and their fields are
    // disabled.
    checks.push_back({m_editWidth, Unsigned(m_nScaleWidth, 50, 5000, "Please enter an integer between 50 and 5000.")});
    checks.push_back({m_editHeight, Unsigned(m_nScaleHeight, 20, 5000, "Please enter an integer between 20 and 5000.")});
    for (const FieldCheck& check : checks) {
        if (const char* message = check.take(check.edit->text())) {
            WvUtil::AfxMessageBox("%s", message);
            check.edit->setFocus();
            check.edit->selectAll();
            return FALSE;
        }
    }
    // The boxes are read last, so a bad text field leaves all four flags unchanged.
    m_bLogScale = m_checkLog->isChecked();
    m_bAutoRange = m_checkAuto->isChecked();
    m_bShowScale = m_checkShow->isChecked();
    m_bFixScale = m_checkFix->isChecked();
    return TRUE;
}

void WvDlgColorTable::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog gets a show event each time it is shown; the flag keeps a later one from filling
    // the combos and loading the table again.
    if (!m_bStarted) {
        // Set before the call, so a show event that arrives during OnInitDialog does not start it
        // a second time.
        m_bStarted = TRUE;
        OnInitDialog();
    }
}

// The order matters. The fields get valid text first, because the last call reads all of them back
// even when no table could be loaded. The combos must be filled before OnCbnSelchangeColorTable,
// which takes the table from the selected row and not from m_pCurTable.
void WvDlgColorTable::OnInitDialog()
{
    if (m_pOption != nullptr)
        m_strColorTablePath = m_pOption->GetInterConfigPath();
    m_colorBar->Init(this, m_pCurTable);
    UpdateData(FALSE);
    InitColorComboBox(m_pCurTable);
    OnCbnSelchangeColorTable();
    OnBnClickedShowColorbar();
}

// Fills both table combos and the three index combos. Empty list entries are skipped, so a row
// number can differ from the list index, and each row carries the index as its item data: if entry
// 1 is null, entry 2 stands in row 1 with data 2.
void WvDlgColorTable::InitColorComboBox(WvParmColorTable* current)
{
    m_ctrlTable->clear();
    m_ctrlCopy->clear();
    // Stays 0 when current is null or not in the list, so the first table is selected then.
    int selected = 0;
    for (int i = 0; ms_pColTable != nullptr && i < ms_pColTable->GetCount(); ++i) {
        WvParmColorTable* table = ms_pColTable->GetColorTable(i);
        if (table == nullptr)
            continue;
        const int row = m_ctrlTable->InsertItemEx(-1, table->m_strName.GetString(), i);
        m_ctrlCopy->InsertItemEx(-1, table->m_strName.GetString(), i);
        if (table == current)
            selected = row;
    }
    m_ctrlTable->setCurrentIndex(m_ctrlTable->count() > 0 ? selected : -1);
    m_ctrlCopy->setCurrentIndex(m_ctrlCopy->count() > 0 ? 0 : -1);
    for (WvComboBoxEx* combo : m_ctrlIndex) {
        combo->clear();
        // The row number and the item data are both the entry's index here, 0 to 255.
        for (int i = 0; i < 256; ++i)
            combo->InsertItemEx(-1, QString::number(i).toLatin1().constData(), i);
        combo->setCurrentIndex(0);
    }
}

// Gives the index in ms_pColTable, not the combo row, or -1 when nothing is selected.
int WvDlgColorTable::SelectedTableIndex() const
{
    return m_ctrlTable->currentIndex() < 0 ? -1 : static_cast<int>(m_ctrlTable->GetSelectedItemData());
}

// Makes the selected table the current one and loads it: settings into the members, members into
// the widgets, then the colours of the chosen indexes, and at the end a new histogram. When no
// table is found, everything stays as it was.
void WvDlgColorTable::OnCbnSelchangeColorTable()
{
    const int index = SelectedTableIndex();
    WvParmColorTable* table = ms_pColTable != nullptr && index >= 0 ? ms_pColTable->GetColorTable(index) : nullptr;
    if (table == nullptr)
        return;
    m_pCurTable = table;
    m_bLogScale = table->IsLogScale();
    m_bAutoRange = table->IsAutoRange();
    m_fFillValue = table->GetFillValue();
    // Min and max are held in plain data units even for a log table, because ApplyAutoRange takes
    // their logarithm itself.
    m_fMin = table->GetMin(1);
    m_fMax = table->GetMax(1);
    WvParmColorTable::GetColorByte(table->GetFillColor(), &m_fillColour[0], &m_fillColour[1], &m_fillColour[2]);
    m_colorBar->Init(this, table);
    // Must come before OnBnClickedAutoRange, which reads the widgets back into the members;
    // without it the old table's range and fill value would be written into the new table.
    UpdateData(FALSE);
    // The index combos keep their rows, so the three colours are fetched again from the new table.
    for (int k = 0; k < 3; ++k)
        OnIndexChosen(k);
    OnBnClickedAutoRange();
}

// With auto range on, min and max cannot be typed; ApplyAutoRange fills them from the histogram.
void WvDlgColorTable::OnBnClickedAutoRange()
{
    if (!UpdateData(TRUE))
        return;
    m_editMin->setEnabled(!m_bAutoRange);
    m_editMax->setEnabled(!m_bAutoRange);
    ApplyAutoRange();
}

// The fix box and the two sizes can be edited only while the colour bar is switched on.
void WvDlgColorTable::OnBnClickedShowColorbar()
{
    UpdateData(TRUE);
    m_checkFix->setEnabled(m_bShowScale);
    m_editWidth->setEnabled(m_bShowScale);
    m_editHeight->setEnabled(m_bShowScale);
}

// A bad field keeps the dialog open, with the focus on that field.
void WvDlgColorTable::OnOK()
{
    if (UpdateData(TRUE))
        accept();
}

// Returns a reference, so a static null image is needed for the time before the first graph. Do
// not keep the reference past DrawGraph, which replaces the graph it came from.
const QImage& WvDlgColorTable::GetHistogramImage() const
{
    static const QImage none;
    return m_pGraph != nullptr ? m_pGraph->GetSurfaceImage() : none;
}

WvStaticColorTable::WvStaticColorTable(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

WvStaticColorTable::~WvStaticColorTable() = default;

// Also the way to repaint after a palette edit: UpdateColorTableCtrl passes the same table again.
// The pointer is only borrowed, so a call with the new table must follow when the list has been
// read again.
void WvStaticColorTable::Init(WvDlgColorTable* dialog, WvParmColorTable* table)
{
    m_pDialog = dialog;
    m_pTable = table;
    update();
}

void WvStaticColorTable::paintEvent(QPaintEvent*)
{
    if (m_pTable == nullptr)
        return;
    QPainter painter(this);
    // Entry i fills pixel column i over the whole height, which is why mouseMoveEvent can use x as
    // the entry's index.
    for (int i = 0; i < WvParmColorTable::kEntries; ++i)
        painter.fillRect(i, 0, 1, height(), ToQColor(m_pTable->GetColor(static_cast<DWORD>(i))));
}

void WvStaticColorTable::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    // While a button is held, moves go on arriving from outside the widget, so x can be negative
    // or lie past the last entry.
    if (m_pDialog != nullptr && m_pTable != nullptr && x >= 0 && x < WvParmColorTable::kEntries)
        m_pDialog->UpdateColorTableInfo(x);
}

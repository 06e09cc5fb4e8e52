/*
 * Collects the settings of a new product file and returns them as one WvNewHdfData; the file
 * itself is not created here. SetData fills the widgets, GetData reads them back and Validate
 * names the first setting that cannot be used. Choosing another kind replaces the data type and
 * fill value by that kind's defaults, while SetData keeps the ones it was given. The import path
 * counts only while import is switched on.
 */
#include "WvDlgNewHdf.h"

#include "WvHdfEos/WvHdfBase.h"

#include "WvUtil/WvComboBoxEx.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each text carries its model constant as item data, and GetData returns that constant. The rows
// can therefore be reordered without changing what a choice means.
constexpr struct {
    const char* text;
    int kind;
} kKinds[] = {{"VEXA L1B", WvHdfBase::kL1B}, {"VEXA L2A", WvHdfBase::kL2A}, {"VEXA L2B", WvHdfBase::kL2B},
              {"VEXA L2C", WvHdfBase::kL2C}, {"VEXA L2P", WvHdfBase::kL2P}, {"VEXA L2AUX", WvHdfBase::kL2AUX}};

constexpr struct {
    const char* text;
    int type;
} kTypes[] = {{"char (8bit)", WvHdfBase::kChar},          {"unsigned char (8bit)", WvHdfBase::kUChar},
              {"short (16bit)", WvHdfBase::kShort},       {"unsigned short (16bit)", WvHdfBase::kUShort},
              {"int (32bit)", WvHdfBase::kInt},           {"unsigned int (32bit)", WvHdfBase::kUInt},
              {"float (32bit)", WvHdfBase::kFloat},       {"double (64bit)", WvHdfBase::kDouble}};

constexpr const char* kHdfFilter = "HDF Files(*.he5);;All Files (*.*)";

// Returns an empty string when the user cancels, and the callers then leave their field as it is.
// Saving accepts a name that does not exist yet, opening needs an existing file.
QString ChooseHdf(QWidget* parent, bool save)
{
    QFileDialog dialog(parent, {}, {}, kHdfFilter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A name typed without a suffix gets this one when saving: "product" becomes "product.he5".
    dialog.setDefaultSuffix("he5");
    // The creation asks before it replaces a file, whether the path was
    // chosen here or typed.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

unsigned UnsignedOf(const QLineEdit* edit)
{
    // toUInt gives 0 for empty or unreadable text, so a blank column or row field ends in the zero
    // check of Validate.
    return edit->text().trimmed().toUInt();
}

}  // namespace

WvDlgNewHdf::WvDlgNewHdf(QWidget* parent) : WvDataDialog(parent)
{
    setObjectName("IDD_DIALOG_NEWHDF");
    setWindowTitle("New HDF");
    auto* layout = new QVBoxLayout(this);

    auto* gridGroup = new QGroupBox("Grid image information");
    auto* grid = new QGridLayout(gridGroup);
    m_kind = wvkit::Named(new WvComboBoxEx, "idc_1006");
    for (const auto& k : kKinds)
        m_kind->InsertItemEx(-1, k.text, k.kind);
    m_columns = wvkit::Named(new QLineEdit, "idc_1000");
    m_rows = wvkit::Named(new QLineEdit, "idc_1001");
    // The upper limit keeps typed sizes within a signed 32-bit int. The validator lets 0 through,
    // and Validate refuses it.
    for (QLineEdit* edit : {m_columns, m_rows})
        edit->setValidator(new QIntValidator(0, INT32_MAX, edit));
    m_type = wvkit::Named(new WvComboBoxEx, "idc_1004");
    for (const auto& t : kTypes)
        m_type->InsertItemEx(-1, t.text, t.type);
    m_fill = wvkit::Named(new QLineEdit, "idc_1005");
    grid->addWidget(new QLabel("VEXA type :"), 0, 0);
    grid->addWidget(m_kind, 0, 1, 1, 2);
    grid->addWidget(new QLabel("Dimensions (col:row) :"), 1, 0);
    grid->addWidget(m_columns, 1, 1);
    grid->addWidget(m_rows, 1, 2);
    grid->addWidget(new QLabel("Data type :"), 2, 0);
    grid->addWidget(m_type, 2, 1, 1, 2);
    grid->addWidget(new QLabel("Fillvalue :"), 3, 0);
    grid->addWidget(m_fill, 3, 1, 1, 2);
    layout->addWidget(gridGroup);

    auto* pointGroup = new QGroupBox("Point information");
    auto* point = new QHBoxLayout(pointGroup);
    m_import = wvkit::Named(new QCheckBox("Enable import"), "idc_1033");
    m_importPath = wvkit::Named(new QLineEdit, "idc_1034");
    m_importButton = wvkit::Named(new QPushButton("Import file..."), "idc_1035");
    point->addWidget(m_import);
    point->addWidget(m_importPath, 1);
    point->addWidget(m_importButton);
    layout->addWidget(pointGroup);

    auto* pathGroup = new QGroupBox("hdf filename");
    auto* path = new QHBoxLayout(pathGroup);
    m_newPath = wvkit::Named(new QLineEdit, "idc_1002");
    auto* find = wvkit::Named(new QPushButton("Find file..."), "idc_1003");
    path->addWidget(m_newPath, 1);
    path->addWidget(find);
    layout->addWidget(pathGroup);

    // Connected only now, when every widget exists. Filling an empty combo box changes its current
    // index, which would otherwise call OnKindChanged before m_type and m_fill are made.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &WvDlgNewHdf::OnKindChanged);
    connect(m_import, &QCheckBox::toggled, this, &WvDlgNewHdf::OnEnableImport);
    connect(m_importButton, &QPushButton::clicked, this, [this] {
        const QString chosen = ChooseHdf(this, false);
        if (!chosen.isEmpty())
            m_importPath->setText(chosen);
    });
    connect(find, &QPushButton::clicked, this, [this] {
        const QString chosen = ChooseHdf(this, true);
        if (!chosen.isEmpty())
            m_newPath->setText(chosen);
    });
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });
    // Shows the defaults of WvNewHdfData, among them 5567 columns and 5685 rows.
    SetData({});
}

void WvDlgNewHdf::SetData(const WvNewHdfData& data)
{
    // Selecting the kind must not run OnKindChanged, whose defaults are meant for a choice made by
    // the user. The type and fill value of data are set further down.
    const QSignalBlocker block(m_kind);
    m_kind->SelecteItem(static_cast<unsigned long>(data.kind));
    m_columns->setText(QString::number(data.columns));
    m_rows->setText(QString::number(data.rows));
    m_type->SelecteItem(static_cast<unsigned long>(data.dataType));
    m_fill->setText(data.fillValue);
    m_import->setChecked(data.importOn);
    m_importPath->setText(data.importPath);
    // Called directly because toggled is emitted only on a change: a box that was already off
    // would leave the path field enabled. It comes after the path is set, so with importOn false
    // and importPath "a.he5" the field ends up empty.
    OnEnableImport(data.importOn);
    m_newPath->setText(data.newPath);
}

WvNewHdfData WvDlgNewHdf::GetData() const
{
    WvNewHdfData data;
    // With nothing selected the kind is 0, and the combo box is not asked for item data. The data
    // type below follows the same rule.
    data.kind = m_kind->currentIndex() >= 0 ? static_cast<int>(m_kind->GetSelectedItemData()) : 0;
    data.columns = UnsignedOf(m_columns);
    data.rows = UnsignedOf(m_rows);
    data.dataType = m_type->currentIndex() >= 0 ? static_cast<int>(m_type->GetSelectedItemData()) : 0;
    data.fillValue = m_fill->text();
    data.importOn = m_import->isChecked();
    data.importPath = m_importPath->text();
    data.newPath = m_newPath->text();
    return data;
}

QString WvDlgNewHdf::Validate(const WvNewHdfData& data) const
{
    // The checks run in this order and the first failure gives the message; an empty string means
    // the data is accepted. One zero side is enough to refuse the grid, for example 5567 by 0.
    if (data.columns == 0 || data.rows == 0)
        return "Grid dimensions values is 0.";
    if (data.fillValue.isEmpty())
        return "Grid fillvalue value is empty.";
    if (data.newPath.isEmpty())
        return "Select new hdf file.";
    return {};
}

// The level-1B kind holds counts, every other kind physical values.
void WvDlgNewHdf::OnKindChanged()
{
    if (m_kind->currentIndex() < 0)
        return;
    // kL1B gets unsigned int and "0"; any other kind, such as kL2A, gets float and "-999".
    // Whatever type and fill value stood there before are replaced.
    const bool counts = m_kind->GetSelectedItemData() == WvHdfBase::kL1B;
    m_type->SelecteItem(counts ? WvHdfBase::kUInt : WvHdfBase::kFloat);
    m_fill->setText(counts ? "0" : "-999");
}

void WvDlgNewHdf::OnEnableImport(bool on)
{
    m_importPath->setEnabled(on);
    m_importButton->setEnabled(on);
    // Clearing keeps a path that is switched off out of GetData. Switching import on again starts
    // with an empty field.
    if (!on)
        m_importPath->clear();
}

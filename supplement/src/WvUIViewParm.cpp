/*
 * Builds a parameter page from a layout description and moves values between its fields and a
 * record read from an ini file. SetOption must come before OnInitDialog, which loads config type 0
 * and fills the fields. After that, choosing a config type loads and shows another record, and
 * Save checks the text, imports it into the record and writes the file. The record thus holds the
 * last accepted values. Derived pages extend UpdateControls and UpdateParameter and call the base
 * version first or after checks of their own.
 */
#include "WvSupplement/WvUIViewParm.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvUITALVOption.h"
#include "WvDCPaint/WvFloatText.h"
#include "WvParm/WvDataParm.h"
#include "WvUtil/WvComboBoxEx.h"
#include "WvUtil/WvQtBridge.h"
#include "WvUtil/WvUtil.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

// A number as the dialog exchange takes it: the whole text one finite
// float (or an int for an int key), read as the record reads it, whatever
// the user's locale.
bool IsNumberText(const QString& text, WvParmKeys::Kind kind)
{
    // The locale object is created on the first call and kept, so the decimal sign is a point in
    // each conversion.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string s = text.trimmed().toStdString();
    // Empty text needs its own test: strtof_l would stop at the terminator at once and the text
    // would pass as a complete number.
    if (s.empty())
        return false;
    // An int key takes "12" but refuses "12.5", which the float branch would accept.
    if (kind == WvParmKeys::IntKind) {
        bool ok = false;
        text.trimmed().toInt(&ok);
        return ok;
    }
    char* end = nullptr;
    const float v = strtof_l(s.c_str(), &end, c);
    // The end test refuses "1.5x", where parsing stops at the x; isfinite refuses "nan" and
    // "1e99", which overflows to infinity.
    return *end == '\0' && std::isfinite(v);
}

// A float as the record holds it, not as "%f" spells it ("4142.3", not
// "4142.299805").
QString FieldText(const WvParmKeys::Field& field)
{
    // Text that does not parse, or that belongs to a key of another kind, is shown unchanged.
    bool number = false;
    const float value = ToQString(field.text).toFloat(&number);
    return field.kind == WvParmKeys::FloatKind && number ? FloatToQString(value) : ToQString(field.text);
}

}  // namespace

WvUIViewParm::WvUIViewParm(const WvParmPageLayout& layout, QWidget* parent)
    : CTreePropertyPage(layout.templateId, parent), m_layout(layout)
{
    setObjectName(layout.name);
    Build();
}

WvUIViewParm::~WvUIViewParm() = default;

void WvUIViewParm::Build()
{
    auto* page = new QVBoxLayout(this);
    auto* config = new QHBoxLayout;
    m_configType = wvkit::Named(new WvComboBoxEx, 23369);
    config->addWidget(new QLabel("Config Type :"));
    config->addWidget(m_configType);
    config->addStretch(1);
    page->addLayout(config);

    m_values = new QVBoxLayout;
    for (const WvParmGroup& group : m_layout.groups) {
        auto* box = new QGroupBox(QString::fromUtf8(group.title));
        auto* form = new QFormLayout(box);
        QHBoxLayout* row = nullptr;
        for (const WvParmValue& value : group.values) {
            auto* edit = wvkit::Named(new QLineEdit, value.id);
            // A value marked sameRow joins the row before it and its label is not shown. The first
            // value of a group starts a row in any case, since there is none to join.
            if (!value.sameRow || row == nullptr) {
                row = new QHBoxLayout;
                form->addRow(QString::fromUtf8(value.label != nullptr ? value.label : value.key), row);
            }
            row->addWidget(edit);
            // The entry points into the layout's groups, so these must not be changed or moved
            // while the page exists.
            m_edits.push_back({&value, edit});
        }
        m_values->addWidget(box);
    }
    page->addLayout(m_values);

    // A format id of 0 means no image row, which is why later code tests m_format for null before
    // using either combo.
    if (m_layout.formatId != 0) {
        auto* image = new QHBoxLayout;
        m_format = wvkit::Named(new WvComboBoxEx, m_layout.formatId);
        m_quality = wvkit::Named(new WvComboBoxEx, m_layout.qualityId);
        image->addWidget(new QLabel("Image Format :"));
        image->addWidget(m_format);
        image->addWidget(new QLabel("Jpg quality"));
        image->addWidget(m_quality);
        image->addStretch(1);
        page->addLayout(image);
        connect(m_format, &QComboBox::activated, this, [this] { OnImageFormatChanged(m_format, m_quality); });
    }
    if (m_layout.expressionId != 0) {
        m_showExpression = wvkit::Named(new QCheckBox("Show Expression"), m_layout.expressionId);
        m_showExpression->setVisible(!m_layout.expressionHidden);
        m_picture = wvkit::Named(new QLabel(QString::fromUtf8(m_layout.expression)), m_layout.pictureId);
        m_picture->setTextFormat(Qt::PlainText);
        m_picture->setFrameShape(QFrame::Box);
        m_picture->hide();
        page->addWidget(m_showExpression);
        page->addWidget(m_picture);
        // The picture starts hidden and follows the check box from here on.
        connect(m_showExpression, &QCheckBox::toggled, m_picture, &QWidget::setVisible);
    }
    page->addStretch(1);

    auto* buttons = new QHBoxLayout;
    auto* save = wvkit::Named(new QPushButton("Save"), m_layout.saveId);
    auto* reset = wvkit::Named(new QPushButton("Reset"), m_layout.resetId);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(reset);
    page->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &WvUIViewParm::OnSave);
    connect(reset, &QPushButton::clicked, this, &WvUIViewParm::OnReset);
    // The user's choice only: filling the combo does not reload.
    connect(m_configType, &QComboBox::activated, this, [this] {
        LoadParameter(static_cast<int>(m_configType->GetSelectedItemData()));
        UpdateControls();
    });
}

int WvUIViewParm::SetOption(WvUITALVOption* option)
{
    m_option = option;
    return 1;
}

void WvUIViewParm::OnInitDialog()
{
    // Without an option there is no folder to load from, but UpdateControls still runs and can
    // report that.
    if (m_option != nullptr) {
        FillRunModeCombo(m_configType);
        if (m_format != nullptr)
            FillImageOptionCombos(m_format, m_quality);
        LoadParameter(0);
    }
    UpdateControls();
}

int WvUIViewParm::LoadParameter(int configType)
{
    if (m_option == nullptr)
        return 0;
    // Type 0 reads from the inter config folder and other types from the config folder; the file
    // name is the same in both.
    const CString folder = configType == 0 ? m_option->GetInterConfigPath() : m_option->GetConfigPath();
    const CString path = folder + "/" + m_layout.fileKey + ".ini";
    // The file is read into a local record that replaces m_record only on success, so a failed
    // read keeps the earlier record and the fields that depend on it.
    std::unique_ptr<WvDataParm> record = m_layout.makeRecord(path);
    if (!record->ReadParameters()) {
        WvUtil::AfxMessageBox("Can't read parameter file. (file=%s)", path.GetString());
        return 0;
    }
    m_record = std::move(record);
    return 1;
}

int WvUIViewParm::UpdateControls()
{
    // With refreshMessages off, failures are silent and a missing option alone does not stop the
    // refresh; only a missing record does.
    if (m_layout.refreshMessages && m_option == nullptr) {
        WvUtil::AfxMessageBox("%s", "Can't load parameter file path information.");
        return 0;
    }
    if (m_record == nullptr) {
        if (m_layout.refreshMessages)
            WvUtil::AfxMessageBox("%s", "Can't load selected parameter file.");
        return 0;
    }
    const WvParmKeys::Fields fields = m_record->ExportFields();
    // Edits and fields are matched by key, so an edit whose key the record does not export keeps
    // its text.
    for (const Edit& e : m_edits)
        for (const WvParmKeys::Field& f : fields)
            if (f.key == e.value->key)
                e.edit->setText(FieldText(f));
    if (m_format != nullptr)
        RecordToImageOption(m_format, m_quality, m_record.get());
    return 1;
}

int WvUIViewParm::UpdateParameter()
{
    // Needs a record, as m_record is used without a test; OnSave makes sure of one before calling.
    WvParmKeys::Fields fields = m_record->ExportFields();
    for (const Edit& e : m_edits) {
        // A key the record does not export is checked as a float.
        WvParmKeys::Kind kind = WvParmKeys::FloatKind;
        for (const WvParmKeys::Field& f : fields)
            if (f.key == e.value->key)
                kind = f.kind;
        // This first pass only checks. The first bad edit gets the focus and ends the update
        // before a single value has been copied.
        if (!IsNumberText(e.edit->text(), kind)) {
            e.edit->setFocus();
            e.edit->selectAll();
            WvUtil::AfxMessageBox("%s", "Please enter a number.");
            return 0;
        }
    }
    // With all texts accepted, the second pass copies them into the exported list by key.
    for (const Edit& e : m_edits)
        for (WvParmKeys::Field& f : fields)
            if (f.key == e.value->key)
                f.text = ToCString(e.edit->text().trimmed());
    // The whole list goes back, so fields without an edit return with the text they were exported
    // with.
    m_record->ImportFields(fields);
    if (m_format != nullptr)
        ImageOptionToRecord(m_format, m_quality, m_record.get());
    return 1;
}

void WvUIViewParm::OnSave()
{
    if (m_record == nullptr) {
        WvUtil::AfxMessageBox("%s", "There is no selected parameter");
        return;
    }
    if (!UpdateParameter())
        return;
    // The record already holds the new values at this point, so a failed write does not undo them.
    WvUtil::AfxMessageBox("%s", m_record->WriteParameters() ? "Save success" : "Save failed.");
}

void WvUIViewParm::OnReset()
{
    // Nothing is read from the file here: typed text is dropped by showing m_record again,
    // including values accepted by an earlier save.
    if (platform::MessageBox("Do you want to reset parameters ?", {}, MB_YESNO | MB_ICONQUESTION) == IDYES)
        UpdateControls();
}

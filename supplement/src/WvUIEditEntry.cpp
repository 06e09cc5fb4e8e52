/*
 * A dialog built from a list of fields, each with a label and a pointer to the int, float or name
 * it edits. The constructor reads the variables into line edits, and the foot buttons go through
 * Commit, for which the methods here check the texts, mark the first bad one or store them. The
 * caller's variables are written only in OnAccepted, so a cancelled dialog leaves them as they
 * were. Index i means the same field in the field list, the edits and the texts. The two classes
 * at the end add nothing but their field lists.
 */
#include "WvSupplement/WvUIEditEntry.h"

#include "WvDCPaint/WvFloatText.h"
#include "WvParm/WvDataParmLRIT.h"
#include "WvParm/WvDataParmSCM.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvParm/WvParmName.h"
#include "WvUtil/WvQtBridge.h"
#include "platform/messagebox.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <string_view>

namespace {

// Joins several lambdas into one object whose call operators are overloads, so std::visit picks
// the one for the type a field holds. A type without a matching lambda fails to compile.
template <class... F>
struct Visit : F... {
    using F::operator()...;
};

}  // namespace

// The fields point into the caller's data, which must outlive the dialog.
WvUIEditEntry::WvUIEditEntry(const char* title, std::vector<Field> fields, QWidget* parent)
    : WvDataDialog(parent), m_fields(std::move(fields))
{
    setObjectName("WvUIEditEntry");
    setWindowTitle(title);
    auto* page = new QVBoxLayout(this);
    QFormLayout* form = nullptr;
    std::string_view group;
    WvEditEntryData data;
    for (const Field& f : m_fields) {
        const std::string_view fieldGroup = f.group != nullptr ? f.group : "";
        // A new form starts when the group name changes, so fields of one group must be neighbours
        // or they end up in two boxes. The null test is needed for a first field without a group:
        // its name equals the empty start value, and no form would be made. In WvUIEditSCM four
        // "Area" fields share a box, and the other four go into a plain form below it.
        if (form == nullptr || fieldGroup != group) {
            group = fieldGroup;
            if (f.group != nullptr) {
                auto* box = new QGroupBox(f.group);
                form = new QFormLayout(box);
                page->addWidget(box);
            } else {
                form = new QFormLayout;
                page->addLayout(form);
            }
        }
        auto* edit = wvkit::Named(new QLineEdit, f.id);
        data.texts.push_back(std::visit(Visit{[](int* v) { return QString::number(*v); },
                                              [](float* v) { return FloatToQString(*v); },
                                              [](Name n) { return ToQString(*n.value); }},
                                        f.value));
        form->addRow(f.label, edit);
        m_edits.push_back(edit);
    }
    // Has to follow the loop, since SetData writes into the edits made there.
    SetData(data);
    wvkit::AddDialogFoot(this, page, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });
}

// The caller gets IDOK only after an accepted dialog; by then the variables hold the new values.
int WvUIEditEntry::DoModal()
{
    if (!m_edits.empty())
        m_edits.front()->setFocus();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Stops at the shorter of the two lists, so surplus texts are ignored and edits without a text
// keep theirs.
void WvUIEditEntry::SetData(const WvEditEntryData& data)
{
    for (size_t i = 0; i < m_edits.size() && i < data.texts.size(); ++i)
        m_edits[i]->setText(data.texts[i]);
}

WvEditEntryData WvUIEditEntry::GetData() const
{
    WvEditEntryData data;
    for (const QLineEdit* edit : m_edits)
        data.texts.push_back(edit->text());
    return data;
}

// Finds the first field whose text can't be stored, with the message for it. Validate and
// OnRefused both use it, so the message and the marked field belong together.
WvUIEditEntry::Refusal WvUIEditEntry::FirstRefusal(const WvEditEntryData& data) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // A missing text counts as empty, which is no number and so is refused in a number field.
        const QString text = i < data.texts.size() ? data.texts[i].trimmed() : QString();
        bool ok = false;
        const char* message = "Please enter a number.";
        // toInt takes whole numbers only, so "3.5" is refused in an int field.
        std::visit(Visit{[&](int*) { text.toInt(&ok); },
                         [&](float*) {
                             const float v = text.toFloat(&ok);
                             // toFloat also accepts words such as "inf" and "nan", and the finite
                             // test keeps those out.
                             ok = ok && std::isfinite(v);
                         },
                         [&](Name) {
                             ok = WvParmIsPlainName(ToCString(text));
                             message = "Please enter a name without a path.";
                         }},
                   m_fields[i].value);
        if (!ok)
            return {static_cast<int>(i), message};
    }
    return {};
}

QString WvUIEditEntry::Validate(const WvEditEntryData& data) const { return FirstRefusal(data).message; }

// Repeats the check to find the field and selects its text, so that typing replaces it.
void WvUIEditEntry::OnRefused(const WvEditEntryData& data)
{
    const int field = FirstRefusal(data).field;
    if (field < 0)
        return;
    m_edits[static_cast<size_t>(field)]->setFocus();
    m_edits[static_cast<size_t>(field)]->selectAll();
}

// Needs texts that passed Validate, one per field, since it neither tests the index nor the
// conversions. It trims just as the check does, so " 12 " is stored as 12.
bool WvUIEditEntry::OnAccepted(const WvEditEntryData& data)
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const QString text = data.texts[i].trimmed();
        std::visit(Visit{[&](int* v) { *v = text.toInt(); }, [&](float* v) { *v = text.toFloat(); },
                         [&](Name n) { *n.value = ToCString(text); }},
                   m_fields[i].value);
    }
    return true;
}

WvUIEditLRIT::WvUIEditLRIT(WvParmLRIT* entry, QWidget* parent)
    : WvUIEditEntry("Edit Atmospheric Correction",
                    {{23006, "File ID:", &entry->m_nFileType},
                     {23007, "Data ID:", &entry->m_nDataType},
                     {23008, "Name :", Name{&entry->m_strImageName}},
                     {23010, "UTC Delta:", &entry->m_nUTCDelta},
                     {23011, "Sequential Num:", &entry->m_nSequentialNumber}},
                    parent)
{
    // Replaces the object name set by the base constructor, which has already run.
    setObjectName("WvUIEditLRIT");
}

// The position in value is fixed by the field: number 23264 + i edits value[i], and the first four
// are the area in the order left, top, right, bottom.
WvUIEditSCM::WvUIEditSCM(WvSCM* entry, QWidget* parent)
    : WvUIEditEntry("Add/Edit SCM",
                    {{23264, "Left:", &entry->value[0], "Area"},
                     {23265, "Top:", &entry->value[1], "Area"},
                     {23266, "Right:", &entry->value[2], "Area"},
                     {23267, "Bottom:", &entry->value[3], "Area"},
                     {23268, "Zm:", &entry->value[4]},
                     {23269, "H:", &entry->value[5]},
                     {23270, "Sigma:", &entry->value[6]},
                     {23271, "Depth", &entry->value[7]}},
                    parent)
{
    setObjectName("WvUIEditSCM");
}

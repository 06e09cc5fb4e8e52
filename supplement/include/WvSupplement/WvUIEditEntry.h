// The modal editor of one list entry: labelled fields bound to the entry's
// members, copied from the entry when the dialog opens and written into it
// only on OK, once every field holds a value of its kind.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include "platform/cstring.h"

#include <variant>
#include <vector>

class QLineEdit;
struct WvParmLRIT;
struct WvSCM;

// The fields' texts as typed, in the fields' order.
struct WvEditEntryData {
    std::vector<QString> texts;
};

class WvUIEditEntry : public WvDataDialog<WvEditEntryData> {
    Q_OBJECT
public:
    // A name field must be a plain name: it becomes part of a file name.
    struct Name {
        CString* value;
    };
    struct Field {
        int id;
        const char* label;
        std::variant<int*, float*, Name> value;
        const char* group = nullptr;  // fields of one group sit in one frame
    };

    // The members the fields point at must outlive the dialog.
    WvUIEditEntry(const char* title, std::vector<Field> fields, QWidget* parent = nullptr);

    void SetData(const WvEditEntryData& data) override;
    WvEditEntryData GetData() const override;
    // Each field a value of its kind; all are checked before the entry
    // changes, so a refused OK leaves it whole.
    QString Validate(const WvEditEntryData& data) const override;

    // IDOK when the entry took the fields, IDCANCEL otherwise.
    int DoModal();

protected:
    void OnRefused(const WvEditEntryData& data) override;
    bool OnAccepted(const WvEditEntryData& data) override;

private:
    struct Refusal {
        int field = -1;  // none
        QString message;
    };
    Refusal FirstRefusal(const WvEditEntryData& data) const;

    std::vector<Field> m_fields;
    std::vector<QLineEdit*> m_edits;
};

// One LRIT image: its file and data ids, name, UTC delta and sequence base.
class WvUIEditLRIT : public WvUIEditEntry {
    Q_OBJECT
public:
    explicit WvUIEditLRIT(WvParmLRIT* entry, QWidget* parent = nullptr);
};

// One SCM entry: the area's four corners, then Zm, H, sigma and depth.
class WvUIEditSCM : public WvUIEditEntry {
    Q_OBJECT
public:
    explicit WvUIEditSCM(WvSCM* entry, QWidget* parent = nullptr);
};

// The modal editor of one list entry: labelled fields bound to the entry's
// members, copied from the entry when the dialog opens and written into it
// only on OK, once every field holds a value of its kind.
#pragma once

#include "platform/cstring.h"

#include <QDialog>

#include <variant>
#include <vector>

class QLineEdit;
struct WvParmLRIT;
struct WvSCM;

class WvUIEditEntry : public QDialog {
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

    // IDOK when the entry took the fields, IDCANCEL otherwise.
    int DoModal();

private:
    bool Commit();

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

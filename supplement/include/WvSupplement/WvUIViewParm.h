// A parameter page: one parameter file of the production chain, read into
// its record when the sheet starts, shown in edit fields, and written back
// only by the page's Save button. A page is its layout: the file key, the
// record kind, the groups of edit fields (each the control id and the
// record key it shows), the image-format pair and the expression picture.
// Names, kinds and defaults of the values come from the record's key table
// (ExportFields/ImportFields); the layout only says where each key sits.
//
// Pages with more than edit fields derive and override UpdateControls and
// UpdateParameter, putting their controls into ValueArea().
#pragma once

#include "WvSupplement/CTreePropertyPage.h"

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class WvComboBoxEx;
class WvUITALVOption;

struct WvParmValue {
    int id;
    const char* key;              // the record key, "<ARRAY>_<n>" for an element
    const char* label = nullptr;  // the key itself when null
    bool sameRow = false;         // beside the value before it, under its label
};

struct WvParmGroup {
    const char* title;
    std::vector<WvParmValue> values;
};

struct WvParmPageLayout {
    const char* name;  // the page's class name, its object name
    UINT templateId;
    const char* fileKey;  // the file name without folder and ".ini"
    const char* caption;
    std::unique_ptr<WvDataParm> (*makeRecord)(const CString& path);
    int saveId;
    int resetId;
    std::vector<WvParmGroup> groups;
    int formatId = 0;  // the image-format pair; 0: none
    int qualityId = 0;
    int expressionId = 0;  // "Show Expression" and its picture; 0: none
    int pictureId = 0;
    const char* expression = nullptr;  // the equations the picture shows (UTF-8)
    bool expressionHidden = false;     // the box exists but is never shown
    bool refreshMessages = false;      // UpdateControls says why it shows nothing
};

template <class Record>
std::unique_ptr<WvDataParm> MakeParmRecord(const CString& path)
{
    return std::make_unique<Record>(path, 1);
}

class WvUIViewParm : public CTreePropertyPage {
    Q_OBJECT
public:
    // layout outlives the page.
    explicit WvUIViewParm(const WvParmPageLayout& layout, QWidget* parent = nullptr);
    ~WvUIViewParm() override;

    int SetOption(WvUITALVOption* option);
    CString GetCaption() const { return m_layout.caption; }
    const WvParmPageLayout& GetLayout() const { return m_layout; }
    // Null until a file was read.
    WvDataParm* GetRecord() const { return m_record.get(); }

    void OnInitDialog() override;
    // Reads the file of the folder of the config type (0 interactive,
    // 1 real-time); a file that does not exist is made with the record's
    // defaults. On failure the record read before stays.
    int LoadParameter(int configType);
    // The loaded record into the controls; 0 without one.
    virtual int UpdateControls();
    // The controls into the loaded record; 0 when a field is no number.
    virtual int UpdateParameter();

    void OnSave();
    void OnReset();

protected:
    QVBoxLayout* ValueArea() const { return m_values; }

private:
    void Build();

    const WvParmPageLayout& m_layout;
    WvUITALVOption* m_option = nullptr;
    std::unique_ptr<WvDataParm> m_record;
    WvComboBoxEx* m_configType = nullptr;
    WvComboBoxEx* m_format = nullptr;
    WvComboBoxEx* m_quality = nullptr;
    QCheckBox* m_showExpression = nullptr;
    QLabel* m_picture = nullptr;
    QVBoxLayout* m_values = nullptr;
    struct Edit {
        const WvParmValue* value;
        QLineEdit* edit;
    };
    std::vector<Edit> m_edits;
};

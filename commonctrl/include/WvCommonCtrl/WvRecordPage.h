// A property page over a parameter record, built from the record's key
// table (WvDataParm::ExportFields): one row per field, labelled and named
// by its key (SECTION.KEY when a key repeats in another section). Validate
// checks each number field parses as its kind; Store puts the texts back
// into the record's members (ImportFields). The file is the caller's: the
// page neither reads nor writes it.
#pragma once

#include "WvCommonCtrl/WvSheetDialog.h"

#include "WvParm/WvParmKeys.h"

#include <vector>

class QLineEdit;
class WvDataParm;

class WvRecordPage : public WvSheetPage {
    Q_OBJECT
public:
    // record is not owned and outlives the page.
    WvRecordPage(const QString& title, WvDataParm& record, QWidget* parent = nullptr);

    void Load() override;
    QString Validate() const override;
    void Store() override;

private:
    WvDataParm& m_record;
    WvParmKeys::Fields m_fields;  // the layout's, in declaration order
    std::vector<QLineEdit*> m_edits;
};

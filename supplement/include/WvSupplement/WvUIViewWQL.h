// The water-quality page: the four grade tables in one list, CHL, TSS, CDOM
// and SORT from the top; a selected grade is changed through the min, max
// and score fields and "Adjust"; Save hands the tables to the record.
#pragma once

#include "WvSupplement/WvUIViewParm.h"

#include "WvParm/WvDataParmWQL.h"

#include <array>

class QTreeWidget;

class WvUIViewWQL : public WvUIViewParm {
    Q_OBJECT
public:
    // The tables in the record's order.
    enum Table { kCHL, kTSS, kCDOM, kSORT, kTables };

    explicit WvUIViewWQL(QWidget* parent = nullptr);

    int UpdateControls() override;
    int UpdateParameter() override;
    void OnAdjust();

private:
    WvWQLGrade* Selected();
    void OnSelect();

    std::array<WvWQLGradeArray, kTables> m_tables;
    QTreeWidget* m_list = nullptr;
    std::array<QLineEdit*, 3> m_edits{};  // min, max, score
};

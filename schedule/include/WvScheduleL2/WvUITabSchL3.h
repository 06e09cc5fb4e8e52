// The level-3 daily schedule as a page: daily time merging, the daily
// composite products, the level-3 products and the area division.
#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QCheckBox;
class QRadioButton;
class WvComboBoxEx;
class WvDataScheduleL3;

class WvUITabSchL3 : public QWidget {
public:
    static constexpr int kDailyBands = 7;

    // What the page shows: the daily bands ticked, the time-merging mode
    // (-1 for none chosen), the species row (-1 for none) and the products.
    struct Values {
        std::array<bool, kDailyBands> daily{};
        int merging = -1;
        int species = -1;
        bool fgi = false, lc = false, pp = false, wql = false, wcv = false, areaL3 = false;
    };

    explicit WvUITabSchL3(QWidget* parent = nullptr);
    // With showWCV 0 the WCV box is hidden; the land-use box is never shown.
    virtual int Create(WvDataScheduleL3* schedule, int showWCV, int showLC, QWidget* parent);

    // 0 without a schedule.
    int SetData();
    // 0 when the product order is broken (after its message); else writes
    // the schedule and returns 1.
    int GetData();

    Values GetValues() const;
    void SetValues(const Values& values);
    // The broken product order's message; empty when there is none.
    static QString Validate(const Values& values);
    // Valid values into the schedule.
    void Store(const Values& values);

    // The species follow the fishing-ground index.
    void OnBnClickedChkDpFgi();

private:
    void InitControls();

    WvDataScheduleL3* m_pSchedule = nullptr;
    int m_showWCV = 1;
    int m_showLC = 1;
    std::array<QCheckBox*, kDailyBands> m_daily{};
    std::array<QRadioButton*, 3> m_merging{};
    WvComboBoxEx* m_species = nullptr;
    QCheckBox* m_fgi = nullptr;
    QCheckBox* m_lc = nullptr;
    QCheckBox* m_pp = nullptr;
    QCheckBox* m_wql = nullptr;
    QCheckBox* m_wcv = nullptr;
    QCheckBox* m_areaL3 = nullptr;
};

// The level-2 post-processing schedule as a page: LRIT images and the
// area-division products.
#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QCheckBox;
class WvDataScheduleL2S;

class WvUITabSchL2S : public QWidget {
public:
    static constexpr int kWorks = 5;

    // What the page shows: the works ticked.
    using Values = std::array<bool, kWorks>;

    explicit WvUITabSchL2S(QWidget* parent = nullptr);
    virtual int Create(WvDataScheduleL2S* schedule, QWidget* parent);

    // 0 without a schedule.
    int SetData();
    int GetData();

    Values GetValues() const;
    void SetValues(const Values& values);
    // Any set of ticks is taken.
    static QString Validate(const Values&) { return {}; }
    void Store(const Values& values);

private:
    WvDataScheduleL2S* m_pSchedule = nullptr;
    std::array<QCheckBox*, kWorks> m_checks{};
};

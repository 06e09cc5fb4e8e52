// The level-2 normal schedule as a page: which level-2 products are made,
// on which of at most two processing servers, with which analysis modes.
// The page edits the record it is given; saving it is the caller's step.
#pragma once

#include "WvScheduleL2/WvUIDlgAnalMode.h"

#include <QWidget>

#include <QString>

#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class WvDataScheduleL2N;

class WvUITabSchL2N : public QWidget {
public:
    static constexpr int kProducts = 12;

    // What the page shows: the products ticked, their server ids as typed
    // and the analysis modes.
    struct Values {
        std::array<bool, kProducts> on{};
        std::array<QString, kProducts> servers;
        WvAnalModes modes{};
    };

    explicit WvUITabSchL2N(QWidget* parent = nullptr);

    // Keeps both values, builds the page and shows the schedule. With
    // showServers 0 the server column is hidden (the ids still travel).
    virtual int Create(WvDataScheduleL2N* schedule, int showServers, QWidget* parent);

    // 0 without a schedule. The IOP box is ticked and hidden: IOP is always
    // made.
    int SetData();
    // 0 (after its message) when a server id is no number of 0..255, the
    // product order is broken or a server id is 2 or more; else writes the
    // schedule (the product merge untouched) and returns 1.
    int GetData();

    Values GetValues() const;
    void SetValues(const Values& values);
    // The first fault in GetData's order, as its message; empty for none.
    static QString Validate(const Values& values);
    // Puts the focus on the first server id that is no number of 0..255.
    void FocusFault(const Values& values);
    // Valid values into the schedule.
    void Store(const Values& values);

    // "&Analysis Mode": the modes go to the schedule at the next GetData.
    void OnBnClickedBtnAmodeL2();
    const WvAnalModes& GetModes() const { return m_modes; }

private:
    void InitControls();

    WvDataScheduleL2N* m_pSchedule = nullptr;
    int m_showServers = 1;
    std::array<QCheckBox*, kProducts> m_checks{};
    std::array<QLineEdit*, kProducts> m_servers{};
    std::array<QLabel*, 2> m_serverTitles{};
    WvAnalModes m_modes{};
};

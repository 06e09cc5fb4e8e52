// "L2 Wizard": every listed level-1B file through the production
// generator's batch run, optionally cut to a rectangle first, on the
// wizard's own copy of the level-2 batch schedule.
#pragma once

#include "WvDlgRunFrame.h"

#include <array>

class QCheckBox;
class QLineEdit;

class WvDlgRunL2 : public WvDlgRunFrame {
public:
    explicit WvDlgRunL2(const TempFileMaker& makeTemp, QWidget* parent = nullptr);
    ~WvDlgRunL2() override;

    void AddFiles(const CStringArray& chosen) override;
    void OnEnableDivide();
    void OnDetail();
    void OnOption();
    CString GetScheduleCopy() const { return m_scheduleCopy; }
    // Upper-left x, y, lower-right x, y.
    CRect GetArea() const;
    void SetArea(const CRect& area);

private:
    bool CheckStart() override;
    bool PrepareStart() override;
    std::vector<QWidget*> RunControls() const override;
    void OnRunEnded() override;

    CString m_scheduleCopy;
    QCheckBox* m_divide;
    std::array<QLineEdit*, 4> m_rect{};
    QPushButton* m_detail;
};

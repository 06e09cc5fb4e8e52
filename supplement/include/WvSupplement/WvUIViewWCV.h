// The current-vector page: its values are edit fields of the layout; a
// check box turns the target window on, and off means all four target
// values are -1 (the whole image); two combos pick the source files.
#pragma once

#include "WvSupplement/WvUIViewParm.h"

#include <array>

class WvUIViewWCV : public WvUIViewParm {
    Q_OBJECT
public:
    explicit WvUIViewWCV(QWidget* parent = nullptr);

    int UpdateControls() override;
    int UpdateParameter() override;
    void OnTargetClicked();

private:
    QCheckBox* m_target = nullptr;
    std::array<WvComboBoxEx*, 2> m_sources{};
    std::array<QLineEdit*, 4> m_targetEdits{};
};

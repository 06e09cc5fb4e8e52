// The batch runner's "Detail Area Info": a pixel rectangle of the system
// grid and its corners in degrees, its messages also in the run's log.
#pragma once

#include "WvCommonCtrl/WvUIDlgEditArea.h"

#include "platform/afx.h"

#include <array>
#include <optional>

class QLineEdit;

// A pixel rectangle in four fields, left, top, right and bottom, as the run
// wizards show their divide area.
CRect ReadAreaFields(const std::array<QLineEdit*, 4>& fields);
void ShowAreaFields(const std::array<QLineEdit*, 4>& fields, const CRect& area);

class WvDlgEditArea : public WvUIDlgEditArea {
public:
    explicit WvDlgEditArea(const CRect& area = CRect(), QWidget* parent = nullptr);

    // The accepted rectangle, or none.
    std::optional<CRect> DoModal();

protected:
    void ShowMessage(const QString& text) override;
};

// The batch runner's "Detail Area Info": a pixel rectangle of a listed
// file and its corners in degrees, its messages also in the run's log.
#pragma once

#include "WvCommonCtrl/WvUIDlgEditArea.h"

#include "platform/afx.h"

#include <array>
#include <memory>
#include <optional>

class QLineEdit;
class WvObjectHDFMeta;

// A pixel rectangle in four fields, left, top, right and bottom, as the run
// wizards show their divide area.
CRect ReadAreaFields(const std::array<QLineEdit*, 4>& fields);
void ShowAreaFields(const std::array<QLineEdit*, 4>& fields, const CRect& area);

// The file whose pixels an area counts, open while the dialog lives: the
// divider cuts each file in its own pixels, which start at the file's place
// on the grid.
struct WvDlgEditAreaFile {
    explicit WvDlgEditAreaFile(const CString& path);
    ~WvDlgEditAreaFile();
    // The file's pixels; the whole grid's when no file reads.
    WvAreaCorners Corners() const;

    std::unique_ptr<WvObjectHDFMeta> meta;
};

class WvDlgEditArea : private WvDlgEditAreaFile, public WvUIDlgEditArea {
public:
    // file: a listed file the area is for; empty: pixels of the whole grid.
    explicit WvDlgEditArea(const CRect& area = CRect(), const CString& file = {}, QWidget* parent = nullptr);

    // The accepted rectangle, or none.
    std::optional<CRect> DoModal();

protected:
    void ShowMessage(const QString& text) override;
};

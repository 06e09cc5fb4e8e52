// "Detail Area Info": one area's corners in degrees and in pixels, with
// the two conversions between them; OK writes the pixel corners into the
// area. Degrees changed without "→" do not reach the area.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include "platform/afx.h"

class QLineEdit;
class WvArea;
class WvObjectHDFMeta;

struct EditAreaData {
    // Upper-left and lower-right corners in degrees.
    float lon1 = 0.0f, lat1 = 0.0f, lon2 = 0.0f, lat2 = 0.0f;
    // The same corners in pixels.
    int left = 0, top = 0, right = 0, bottom = 0;
    // Every field held a number.
    bool read = true;
};

class WvUIDlgEditArea : public WvDataDialog<EditAreaData> {
    Q_OBJECT
public:
    // Neither meta nor area is owned; unitMode is the pane's.
    WvUIDlgEditArea(WvObjectHDFMeta* meta, WvArea* area, int unitMode, QWidget* parent = nullptr);

    void SetData(const EditAreaData& data) override;
    EditAreaData GetData() const override;
    QString Validate(const EditAreaData& data) const override;

    // "→" and "←": after the check, one kind of corners from the other.
    void OnDegreeToPixel();
    void OnPixelToDegree();

    int GetUnitMode() const { return m_nUnitMode; }

protected:
    bool OnAccepted(const EditAreaData& data) override;

private:
    bool Check(EditAreaData& data);
    // The degree fields from the pixel fields.
    void FillDegrees();

    WvObjectHDFMeta* m_pMeta;
    WvArea* m_pArea;
    int m_nUnitMode;
    QLineEdit* m_pDegree[4];
    QLineEdit* m_pPixel[4];
};

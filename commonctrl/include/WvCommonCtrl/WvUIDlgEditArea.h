// "Detail Area Info": one area's corners in degrees and in pixels.
//
// The area divider's and the batch runner's forms convert one side into
// the other with "→" and "←" and, on OK, check the pixel rectangle and
// give it back; degrees changed without "→" do not reach it. The area
// compositor's form only shows the corners. The forms differ in their
// control ids; what a corner's pixel is belongs to the caller's conversion.
#pragma once

#include "WvCommonCtrl/WvAreaCorners.h"
#include "WvCommonCtrl/WvDataDialog.h"

#include "platform/afx.h"

#include <array>

class QLineEdit;

struct WvEditAreaData {
    // Upper-left and lower-right corners in degrees.
    float lon1 = 0.0f, lat1 = 0.0f, lon2 = 0.0f, lat2 = 0.0f;
    // The same corners in pixels.
    int left = 0, top = 0, right = 0, bottom = 0;
    // The first field that held no number: 2k and 2k+1 the degrees of corner
    // k, 4 + the same for its pixels; -1 when all did.
    int unread = -1;
};

class WvUIDlgEditArea : public WvDataDialog<WvEditAreaData> {
public:
    enum Form { DividerForm, BatchForm, CompositorForm };

    WvUIDlgEditArea(Form form, const WvAreaCorners& corners, const CRect& area, QWidget* parent = nullptr);

    void SetData(const WvEditAreaData& data) override;
    WvEditAreaData GetData() const override;
    QString Validate(const WvEditAreaData& data) const override;

    // The pixel rectangle as given, or as accepted by OK.
    const CRect& GetArea() const { return m_area; }
    // 0 to 3 longitude and latitude of the left-top, then the right-bottom
    // corner; 4 to 7 x and y in the same order.
    QString GetField(int i) const;

    // "→" and "←": after the check, one kind of corners from the other.
    void OnDegreeToPixel();
    void OnPixelToDegree();

protected:
    bool OnAccepted(const WvEditAreaData& data) override;

private:
    // The fields read and checked; false after the message.
    bool Check(WvEditAreaData& data);
    // The degree fields from the pixel fields; the corners that converted,
    // one bit each.
    int FillDegrees(WvEditAreaData& data) const;

    WvAreaCorners m_corners;
    CRect m_area;
    std::array<QLineEdit*, 8> m_fields{};  // degrees, then pixels
};

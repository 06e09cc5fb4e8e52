// "Detail Area Info": a pixel rectangle of the system grid and its corners
// in degrees; the arrows convert one side into the other.
#pragma once

#include "platform/afx.h"

#include <QDialog>

#include <array>

class QLineEdit;

// A pixel rectangle in four fields, left, top, right and bottom, as the run
// wizards show their divide area.
CRect ReadAreaFields(const std::array<QLineEdit*, 4>& fields);
void ShowAreaFields(const std::array<QLineEdit*, 4>& fields, const CRect& area);

class WvDlgEditArea : public QDialog {
public:
    explicit WvDlgEditArea(QWidget* parent = nullptr);

    // Left-top and right-bottom longitude and latitude.
    float m_lon1 = 0, m_lat1 = 0, m_lon2 = 0, m_lat2 = 0;
    // Left-top and right-bottom pixel column and row.
    int m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;

    int DoModal();
    // "→": pixels from degrees; "←": degrees from pixels; "OK".
    void OnToPixels();
    void OnToDegrees();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The fields into the members; false (after a message) when one is no
    // number.
    bool TakeValues();
    void ShowValues();
    // The first fault of the pixel rectangle, logged and shown.
    bool CheckRectangle() const;

    std::array<QLineEdit*, 4> m_degrees{};
    std::array<QLineEdit*, 4> m_pixels{};
};

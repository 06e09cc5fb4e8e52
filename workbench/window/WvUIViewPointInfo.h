// The "Mouse Information." pane: the picked pixel, its longitude and
// latitude (degrees and degree-minute-second text) and its value in every
// image of the same file that has a window. The user moves the point pixel
// by pixel or types a pixel or a position; the main frame applies it.
#pragma once

#include "platform/cstring.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

// One image's value at the point.
struct WvPointInfo {
    CString name;
    float digital = 0.0f;
    float physical = 0.0f;
    CString unit;
    // False for a point outside the image: no value was read.
    bool inside = true;
};

class WvUIViewPointInfo : public QWidget {
    Q_OBJECT
public:
    enum : int { kPhysical = 0, kDigital = 1 };
    // Width of the unit column with physical values.
    static constexpr int kUnitWidth = 70;

    explicit WvUIViewPointInfo(QWidget* parent = nullptr);

    void SetPointInfo(QWidget* view, std::vector<WvPointInfo> records, int column, int row, float lat, float lon,
                      const CString& latText, const CString& lonText);

    int GetColumn() const { return m_nColumn; }
    int GetRow() const { return m_nRow; }
    double GetLongitude() const { return m_dLongitude; }
    double GetLatitude() const { return m_dLatitude; }
    int GetValueKind() const { return m_nKind; }
    bool IsDrawPoint() const { return m_bDrawPoint; }
    const std::vector<WvPointInfo>& GetRecords() const { return m_records; }
    QWidget* GetView() const { return m_pView; }

signals:
    // The user moved or typed the point: pixel mode (false) or degree mode (true).
    void ApplyEditedPoint(bool degrees);
    void DrawPointChanged(bool on);

private:
    void UpdateFields();
    void TakeFields();
    void Refill();
    void OnKindChanged(int kind);
    void Move(int dx, int dy);

    QWidget* m_pView = nullptr;
    std::vector<WvPointInfo> m_records;
    int m_nKind = kPhysical;
    int m_nColumn = 0;
    int m_nRow = 0;
    double m_dLongitude = 0.0;
    double m_dLatitude = 0.0;
    CString m_strLonText;
    CString m_strLatText;
    bool m_bDrawPoint = false;
    QLineEdit* m_editX;
    QLineEdit* m_editY;
    QLineEdit* m_editLon;
    QLineEdit* m_editLat;
    QLabel* m_lonText;
    QLabel* m_latText;
    QComboBox* m_kind;
    QTreeWidget* m_list;
    QCheckBox* m_drawPoint;
};

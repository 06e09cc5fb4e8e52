// The title-bar widget of a gripper bar: it paints through the bar's
// NcPaintGripper, handles the close button and floats the bar on a double
// click; every other mouse event goes on to the dock widget, which moves
// the bar.
#pragma once

#include <QWidget>

class WvControlBarG;

class WvBarGripper : public QWidget {
public:
    explicit WvBarGripper(WvControlBarG* bar);

    QSize sizeHint() const override { return QSize(14, 14); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool OnButton(QPoint pos) const;
    void Track(bool over, bool down);

    WvControlBarG* m_pBar;
};

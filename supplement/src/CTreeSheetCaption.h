// The caption bar of the tree property sheet: a horizontal gradient with an
// optional 3-D frame, the active page's caption on the left and its
// sub-caption on the right. The gradient is kept as a surface and redrawn
// only when the bar's size changes. In the caption-less mode a drag on the
// bar moves the window.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

class CTreePropertySheet;

class CTreeSheetCaption : public QWidget {
    Q_OBJECT
public:
    explicit CTreeSheetCaption(CTreePropertySheet& sheet);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DrawGradient();

    CTreePropertySheet& m_sheet;
    QImage m_gradient;
    bool m_dragging = false;
    QPoint m_lastMouse;  // screen coordinates
};

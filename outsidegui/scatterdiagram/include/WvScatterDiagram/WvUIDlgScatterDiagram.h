// "Scatter Diagram": two images of the opened files, pixel by pixel, one on
// each axis. The user picks a file and an image for each axis and a
// sampling step; "Draw" loads both images, plots every step-th pixel whose
// values are both valid and lets the images go again. The images must have
// the same size.
#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QSpinBox;
class QWidget;
class WvDCScatterDiagram;
class WvObjectTreeItem;
class WvUIDataHeaderManager;

class WvUIDlgScatterDiagram : public QDialog {
    Q_OBJECT
public:
    // The manager is not owned and must outlive the dialog.
    explicit WvUIDlgScatterDiagram(WvUIDataHeaderManager* headers, QWidget* parent = nullptr);
    ~WvUIDlgScatterDiagram() override;

    int DoModal() { return exec(); }

    // Draws the chosen pair; 1 when drawn, 0 after saying why not.
    int Draw();
    // The last chart drawn; null before the first.
    const WvDCScatterDiagram* GetChart() const { return m_chart.get(); }
    // The pairs the last chart plotted.
    long long GetPlottedCount() const { return m_plotted; }

private:
    void FillImages(QComboBox* files, QComboBox* images);
    WvObjectTreeItem* Chosen(QComboBox* files, QComboBox* images) const;

    WvUIDataHeaderManager* m_pHeaders;
    QComboBox* m_comboFileX;
    QComboBox* m_comboImageX;
    QComboBox* m_comboFileY;
    QComboBox* m_comboImageY;
    QSpinBox* m_spinStep;
    QLabel* m_labelCount;
    QWidget* m_chartView;
    std::unique_ptr<WvDCScatterDiagram> m_chart;
    long long m_plotted = 0;
};

// The small modal editor of one list row: up to four labelled values. A
// row whose label is empty is not shown.
#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QLineEdit;

class WvUIEditListItem : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 4;

    explicit WvUIEditListItem(QWidget* parent = nullptr);

    // Rows outside 0..3 are ignored.
    void SetItem(int row, float value, const QString& label);
    void SetTitle(const QString& title) { m_title = title; }
    // 0 outside 0..3.
    float GetValue(int row) const;

    // Shows the values, runs modally; OK takes the edits.
    int DoModal();

private:
    bool Commit();

    std::array<float, kRows> m_values{};
    std::array<QString, kRows> m_labels;
    QString m_title;
    std::array<QLabel*, kRows> m_labelCtrls{};
    std::array<QLineEdit*, kRows> m_edits{};
};

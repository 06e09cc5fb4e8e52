// The small modal editor of one list row: up to four labelled values. A
// row whose label is empty is not shown.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include <QString>

#include <array>

class QLabel;
class QLineEdit;

// The values as typed, one per row.
struct WvEditListItemData {
    static constexpr int kRows = 4;
    std::array<QString, kRows> texts;
};

class WvUIEditListItem : public WvDataDialog<WvEditListItemData> {
    Q_OBJECT
public:
    static constexpr int kRows = WvEditListItemData::kRows;

    explicit WvUIEditListItem(QWidget* parent = nullptr);

    void SetData(const WvEditListItemData& data) override;
    WvEditListItemData GetData() const override;
    // Every shown row must hold a number.
    QString Validate(const WvEditListItemData& data) const override;

    // Rows outside 0..3 are ignored.
    void SetItem(int row, float value, const QString& label);
    void SetTitle(const QString& title) { m_title = title; }
    // 0 outside 0..3.
    float GetValue(int row) const;

    // Shows the values, runs modally; OK takes the edits.
    int DoModal();

protected:
    void OnRefused(const WvEditListItemData& data) override;
    bool OnAccepted(const WvEditListItemData& data) override;

private:
    // The first shown row that holds no number; -1 when none.
    int FirstRefusedRow(const WvEditListItemData& data) const;

    std::array<float, kRows> m_values{};
    std::array<QString, kRows> m_labels;
    QString m_title;
    std::array<QLabel*, kRows> m_labelCtrls{};
    std::array<QLineEdit*, kRows> m_edits{};
};

/*
 * Lets WvDataScheduleL2N fill a Qt combo box without knowing its class: the adapter turns the
 * schedule's clear, add and set-data calls into calls on the combo.
 */
#include "WvScheduleL2Combo.h"

#include "WvParm/WvComboItems.h"
#include "WvParm/WvDataScheduleL2N.h"
#include "WvUtil/WvComboBoxEx.h"

#include <vector>

namespace {

class ComboItems : public WvComboItems {
public:
    explicit ComboItems(WvComboBoxEx* combo) : m_combo(combo) {}
    void ResetContent() override { m_combo->clear(); }
    int AddString(const CString& text) override { return m_combo->InsertItemEx(-1, text.GetString(), 0); }
    void SetItemData(int index, std::intptr_t data) override
    {
        m_combo->setItemData(index, QVariant::fromValue(static_cast<long>(data)));
    }

private:
    WvComboBoxEx* m_combo;
};

}  // namespace

// Each value equals its position, so a work with three modes gets the entry data 0, 1 and 2. The
// two arrays must stay equally long, as only one count is passed for both.
void FillModeCombo(WvComboBoxEx* combo, int work)
{
    const auto names = WvDataScheduleL2N::GetModeNames(work);
    std::vector<CString> texts(names.begin(), names.end());
    std::vector<int> values;
    for (size_t i = 0; i < names.size(); ++i)
        values.push_back(static_cast<int>(i));
    ComboItems items(combo);
    WvDataScheduleL2N::ResetModeCombo(items, work, static_cast<int>(texts.size()), texts.data(), values.data());
}

/*
 * Keeps a number with each entry it inserts and finds or reads entries by that number; inserting
 * into a combo without a selection leaves it without one.
 */
#include "WvUtil/WvComboBoxEx.h"

#include <QSignalBlocker>

WvComboBoxEx::WvComboBoxEx(QWidget* parent) : QComboBox(parent) {}

WvComboBoxEx::~WvComboBoxEx() = default;

int WvComboBoxEx::InsertItemEx(int index, const char* text, long data)
{
    // -1 appends: with 3 entries it becomes index 3, the highest position accepted.
    if (index == -1)
        index = count();
    if (index < 0 || index > count())
        return -1;
    // Qt selects the first entry put into an empty combo; this combo, like
    // the platform's, stays without a selection until one is made.
    const bool unselected = currentIndex() < 0;
    // Hides Qt's brief selection and its undoing from listeners; given a null pointer, it blocks
    // nothing.
    const QSignalBlocker quiet(unselected ? this : nullptr);
    insertItem(index, QString::fromUtf8(text ? text : ""), static_cast<qlonglong>(data));
    if (unselected)
        setCurrentIndex(-1);
    return index;
}

int WvComboBoxEx::SelecteItem(unsigned long data)
{
    for (int i = 0; i < count(); ++i) {
        // Both sides compare as unsigned long, so an entry stored with -1 matches the same cast of
        // -1.
        if (static_cast<unsigned long>(itemData(i).toLongLong()) == data) {
            setCurrentIndex(i);
            return 1;
        }
    }
    return 0;
}

unsigned long WvComboBoxEx::GetSelectedItemData() const
{
    const int selected = currentIndex();
    return selected < 0 ? 0 : static_cast<unsigned long>(itemData(selected).toLongLong());
}

int WvComboBoxEx::GetCurSelectedText(CString& text) const
{
    const int selected = currentIndex();
    text = selected < 0 ? CString() : CString(itemText(selected).toStdString());
    return selected >= 0;
}

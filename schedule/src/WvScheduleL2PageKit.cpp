/*
 * Parses typed text into a byte; value changes only on success, so "256" leaves it alone.
 */
#include "WvScheduleL2PageKit.h"

namespace schedpage {

bool IsByte(const QString& text, int& value)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok || number < 0 || number > 255)
        return false;
    value = number;
    return true;
}

}  // namespace schedpage

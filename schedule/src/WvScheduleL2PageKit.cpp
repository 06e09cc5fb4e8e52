#include "WvScheduleL2PageKit.h"

#include "WvUtil/WvUtil.h"

#include <QLineEdit>

namespace schedpage {

bool ReadByte(QLineEdit* edit, int& value)
{
    bool ok = false;
    const int number = edit->text().trimmed().toInt(&ok);
    if (!ok || number < 0 || number > 255) {
        WvUtil::AfxMessageBox("%s", "Please enter an integer between 0 and 255.");
        edit->setFocus();
        return false;
    }
    value = number;
    return true;
}

}  // namespace schedpage

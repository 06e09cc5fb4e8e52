/*
 * Shows a file's description in a read-only text box under a label.
 */
#include "WvToolCommon/WvToolFileInfo.h"

#include "WvUtil/WvQtBridge.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

WvToolFileInfo::WvToolFileInfo(const char* labelId, QWidget* parent) : QWidget(parent), m_pEdit(new QPlainTextEdit)
{
    auto* label = new QLabel("File Description:");
    label->setObjectName(labelId);
    m_pEdit->setObjectName("idc_1002");
    m_pEdit->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 0, 0);
    layout->addWidget(label);
    layout->addWidget(m_pEdit, 1);
}

void WvToolFileInfo::SetFileDescription(const CString& text)
{
    // The text is kept as a CString beside the copy in the box, so both must be set together, as
    // here.
    m_strText = text;
    m_pEdit->setPlainText(ToQString(text));
}

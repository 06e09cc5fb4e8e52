/*
 * Stacks a caption over a read-only text box that takes the remaining height.
 */
#include "WvUIViewFileInfo.h"

#include "WvUtil/WvQtBridge.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

WvUIViewFileInfo::WvUIViewFileInfo(QWidget* parent) : QWidget(parent), m_pEdit(new QPlainTextEdit)
{
    auto* label = new QLabel("File Description:");
    label->setObjectName("idc_1007");
    m_pEdit->setObjectName("idc_1002");
    m_pEdit->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 0, 0);
    layout->addWidget(label);
    layout->addWidget(m_pEdit, 1);
}

void WvUIViewFileInfo::SetFileDescription(const CString& text)
{
    // The text is kept as given beside the converted copy in the box, so both must be set
    // together.
    m_strText = text;
    m_pEdit->setPlainText(ToQString(text));
}

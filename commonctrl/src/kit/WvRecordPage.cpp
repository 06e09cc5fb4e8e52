/*
 * Edits a parameter record as a form with one text line per exported field. The constructor builds
 * the lines and leaves them empty; Load fills them, Validate checks the text and Store writes it
 * back into the record. m_fields and m_edits are matched by index, so the record has to export the
 * same fields in the same order each time.
 */
#include "WvCommonCtrl/WvRecordPage.h"

#include "WvCommonCtrl/WvDialogKit.h"

#include "WvParm/WvDataParm.h"
#include "WvUtil/WvQtBridge.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

WvRecordPage::WvRecordPage(const QString& title, WvDataParm& record, QWidget* parent)
    : WvSheetPage(title, parent), m_record(record), m_fields(record.ExportFields())
{
    auto* body = new QWidget;
    auto* form = new QFormLayout(body);
    QSet<QString> names;
    for (const WvParmKeys::Field& f : m_fields) {
        QString name = ToQString(f.key);
        // The name is both the label and the field's name in messages, so a repeated key gets its
        // section: a second Size, from section B, becomes B.Size.
        if (names.contains(name))
            name = ToQString(f.section) + '.' + name;
        names.insert(name);
        auto* edit = new QLineEdit;
        edit->setObjectName(name);
        form->addRow(name, edit);
        m_edits.push_back(edit);
    }
    // A record may have hundreds of keys.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

void WvRecordPage::Load()
{
    m_fields = m_record.ExportFields();
    for (size_t i = 0; i < m_fields.size() && i < m_edits.size(); ++i)
        m_edits[i]->setText(ToQString(m_fields[i].text));
}

// An empty number field is refused, because the conversion fails on empty text; 2.5 is refused
// where a whole number is needed.
QString WvRecordPage::Validate() const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const QString text = m_edits[i]->text().trimmed();
        bool ok = true;
        switch (m_fields[i].kind) {
        case WvParmKeys::IntKind:
            text.toInt(&ok);
            if (!ok)
                return QString("%1: enter a whole number").arg(m_edits[i]->objectName());
            break;
        case WvParmKeys::FloatKind:
        case WvParmKeys::DoubleKind:
            text.toDouble(&ok);
            if (!ok)
                return QString("%1: enter a number").arg(m_edits[i]->objectName());
            break;
        case WvParmKeys::TextKind:
            break;
        }
    }
    return {};
}

// The text goes over unparsed, so Validate must have passed first.
void WvRecordPage::Store()
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i].text = ToCString(m_edits[i]->text().trimmed());
    m_record.ImportFields(m_fields);
}

/*
 * Builds a read-only dialog that shows the files, band and display size handed to it. The
 * constructor lays out the controls and SetData fills them, so the caller sets the data on an
 * existing dialog and may do so again.
 */
#include "WvUIAniFrameInfo.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvUtil/WvQtBridge.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

WvUIAniFrameInfo::WvUIAniFrameInfo(QWidget* parent)
    : QDialog(parent), m_pFiles(wvkit::Named(new QListWidget, "idc_1023")),
      m_pBand(wvkit::Named(new QLineEdit, "idc_1022")), m_pWidth(wvkit::Named(new QLineEdit, "idc_1024")),
      m_pHeight(wvkit::Named(new QLineEdit, "idc_1025"))
{
    setObjectName("IDD_152");
    setWindowTitle("Animation Frame Information");
    for (QLineEdit* edit : {m_pBand, m_pWidth, m_pHeight})
        edit->setReadOnly(true);
    // The controls were created without a parent; adding them to this layout tree makes the dialog
    // their parent, which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("File List :"));
    layout->addWidget(m_pFiles, 1);
    auto* form = new QFormLayout;
    form->addRow("Selected Band :", m_pBand);
    auto* size = new QHBoxLayout;
    size->addWidget(m_pWidth);
    size->addWidget(new QLabel("x"));
    size->addWidget(m_pHeight);
    form->addRow("Diplay Size :", size);
    layout->addLayout(form);
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [] { return true; });
}

void WvUIAniFrameInfo::SetData(const CString& band, const QStringList& files, int width, int height)
{
    // Clearing first makes a second call replace the file list instead of adding to it.
    m_pFiles->clear();
    m_pFiles->addItems(files);
    m_pBand->setText(ToQString(band));
    m_pWidth->setText(QString::number(width));
    m_pHeight->setText(QString::number(height));
}

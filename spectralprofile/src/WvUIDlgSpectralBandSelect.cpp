#include "WvSpectralProfile/WvUIDlgSpectralBandSelect.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvUtil/WvUtil.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

WvUIDlgSpectralBandSelect::WvUIDlgSpectralBandSelect(WvObjectHDFMeta* meta, const std::vector<int>& bands,
                                                     QWidget* parent)
    : QDialog(parent), m_pMeta(meta), m_bands(bands)
{
    const CString name = meta != nullptr ? meta->GetDataSetName() : CString();
    setWindowTitle(QString::fromStdString("Spectral Profile Band Select- [" + std::string(name.GetString()) + "]"));
    auto* layout = new QVBoxLayout(this);
    m_list = wvkit::Named(new QListWidget, "idc_19017");
    m_checkAll = wvkit::Named(new QCheckBox("Select &all"), "idc_19014");
    m_editCount = wvkit::Named(new QLineEdit, "idc_19016");
    m_editCount->setReadOnly(true);
    layout->addWidget(m_list);
    auto* form = new QFormLayout;
    form->addRow(m_checkAll);
    form->addRow("Select Band #:", m_editCount);
    layout->addLayout(form);
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [] { return true; });

    for (size_t k = 0; k < m_bands.size(); ++k) {
        const int image = m_bands[k];
        const CString imageName = meta != nullptr ? meta->GetImageName(image) : CString();
        auto* row = new QListWidgetItem(QString::asprintf("%.2f(%s)",
                                                          static_cast<double>(WvUtil::GetWavelength(static_cast<int>(k))),
                                                          imageName.GetString()),
                                        m_list);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(meta != nullptr && meta->GetDrawSpectral(image) ? Qt::Checked : Qt::Unchecked);
    }
    Recount();
    connect(m_list, &QListWidget::itemChanged, this, [this] { Recount(); });
    connect(m_checkAll, &QCheckBox::clicked, this, [this](bool all) {
        for (int row = 0; row < m_list->count(); ++row)
            m_list->item(row)->setCheckState(all ? Qt::Checked : Qt::Unchecked);
        m_editCount->setText(QString::number(all ? m_list->count() : 0));
        m_list->setFocus();
    });
}

WvUIDlgSpectralBandSelect::~WvUIDlgSpectralBandSelect() = default;

void WvUIDlgSpectralBandSelect::Recount()
{
    int ticked = 0;
    for (int row = 0; row < m_list->count(); ++row)
        ticked += m_list->item(row)->checkState() == Qt::Checked;
    m_editCount->setText(QString::number(ticked));
}

void WvUIDlgSpectralBandSelect::accept()
{
    int ticked = 0;
    for (int row = 0; row < m_list->count(); ++row)
        ticked += m_list->item(row)->checkState() == Qt::Checked;
    if (ticked == 0) {
        WvUtil::AfxMessageBox("%s", "No bands selected\nPlease select at least one band.");
        return;
    }
    if (m_pMeta != nullptr)
        for (int row = 0; row < m_list->count(); ++row)
            m_pMeta->SetDrawSpectral(m_bands[static_cast<size_t>(row)],
                                     m_list->item(row)->checkState() == Qt::Checked ? 1 : 0);
    QDialog::accept();
}

/*
 * Shows one checkable row per band image of a file and turns the user's ticks into the file's
 * per-image draw flags. The constructor reads the current flags and puts them on the rows through
 * SetData; on OK the dialog foot calls the base's Commit, for which Validate gives the refusal
 * text and OnAccepted does the write. Row k, ticked[k] and m_bands[k] mean the same band, so rows
 * must not be sorted or skipped. The count field is derived from the rows and refreshed as they
 * change.
 */
#include "WvSpectralProfile/WvUIDlgSpectralBandSelect.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvUtil/WvUtil.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

WvUIDlgSpectralBandSelect::WvUIDlgSpectralBandSelect(WvObjectHDFMeta* meta, const std::vector<int>& bands,
                                                     QWidget* parent)
    : WvDataDialog(parent), m_pMeta(meta), m_bands(bands)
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
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });

    WvSpectralBandData data;
    for (size_t k = 0; k < m_bands.size(); ++k) {
        const int image = m_bands[k];
        const CString imageName = meta != nullptr ? meta->GetImageName(image) : CString();
        auto* row = new QListWidgetItem(QString::asprintf("%.2f(%s)",
                                                          static_cast<double>(WvUtil::GetWavelength(static_cast<int>(k))),
                                                          imageName.GetString()),
                                        m_list);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        // Without a file the row starts unticked; the entry is still pushed, so that ticked[k]
        // stays in step with row k.
        data.ticked.push_back(meta != nullptr && meta->GetDrawSpectral(image));
    }
    // The change signal is not connected yet, so the ticks set here do not count themselves;
    // Recount fills the field for the first time.
    SetData(data);
    Recount();
    connect(m_list, &QListWidget::itemChanged, this, [this] { Recount(); });
    // clicked comes from a click on the box and not from setChecked, so code may set the box
    // without rewriting the rows.
    connect(m_checkAll, &QCheckBox::clicked, this, [this](bool all) {
        for (int row = 0; row < m_list->count(); ++row)
            m_list->item(row)->setCheckState(all ? Qt::Checked : Qt::Unchecked);
        m_editCount->setText(QString::number(all ? m_list->count() : 0));
        m_list->setFocus();
    });
}

WvUIDlgSpectralBandSelect::~WvUIDlgSpectralBandSelect() = default;

void WvUIDlgSpectralBandSelect::SetData(const WvSpectralBandData& data)
{
    // The shorter of list and data ends the loop: surplus ticks are ignored, and rows beyond the
    // data keep their state.
    for (int row = 0; row < m_list->count() && row < static_cast<int>(data.ticked.size()); ++row)
        m_list->item(row)->setCheckState(data.ticked[static_cast<size_t>(row)] ? Qt::Checked : Qt::Unchecked);
}

WvSpectralBandData WvUIDlgSpectralBandSelect::GetData() const
{
    WvSpectralBandData data;
    for (int row = 0; row < m_list->count(); ++row)
        data.ticked.push_back(m_list->item(row)->checkState() == Qt::Checked);
    return data;
}

QString WvUIDlgSpectralBandSelect::Validate(const WvSpectralBandData& data) const
{
    // An empty vector contains no true either, so a list without bands is refused just like
    // {false, false}.
    return std::find(data.ticked.begin(), data.ticked.end(), true) == data.ticked.end()
               ? QString("No bands selected\nPlease select at least one band.")
               : QString();
}

void WvUIDlgSpectralBandSelect::ShowMessage(const QString& text)
{
    WvUtil::AfxMessageBox("%s", text.toStdString().c_str());
}

bool WvUIDlgSpectralBandSelect::OnAccepted(const WvSpectralBandData& data)
{
    // Indexing m_bands by k needs no more ticks than bands, which holds for GetData's result of
    // one entry per row. Series computed earlier keep their old flags until the caller recomputes
    // them.
    if (m_pMeta != nullptr)
        for (size_t k = 0; k < data.ticked.size(); ++k)
            m_pMeta->SetDrawSpectral(m_bands[k], data.ticked[k] ? 1 : 0);
    return true;
}

void WvUIDlgSpectralBandSelect::Recount()
{
    int ticked = 0;
    for (int row = 0; row < m_list->count(); ++row)
        ticked += m_list->item(row)->checkState() == Qt::Checked;
    m_editCount->setText(QString::number(ticked));
}

// "Color Scale": the colour-scale dialog over the image shown; on OK the
// image takes the chosen table and is drawn again.
#include "WvUIDividePartitionView.h"

#include "WvCommonCtrl/WvDlgColorTable.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvDC/WvDCMain.h"
#include "WvParm/WvParmColorTable.h"
#include "WvToolCommon/WvToolLog.h"

#include <QApplication>

// The image on screen is drawn again, not the file's first image.
void WvUIDividePartitionView::OnColorScale(WvUITALVOption* options)
{
    if (options == nullptr || !m_pItem || !m_pImage || IsLoading())
        return;
    float* values = m_pItem->LoadData(1, 1, nullptr, nullptr);
    if (values == nullptr) {
        LogMessage("%s", "Failed to load data.");
        return;
    }
    {
        WvDlgColorTable dialog(this);
        if (dialog.Init(options, m_pItem, values, m_nImageWidth * m_nImageHeight, m_pItem->GetImageName())) {
            dialog.SetScaleInfo(m_pItem->IsShowScale(), m_objects.IsFixScale(), m_objects.GetScaleSize());
            dialog.SetOpenFiles({m_pItem->GetMeta()->GetFullPath().str()});
            if (dialog.exec() == QDialog::Accepted && dialog.GetCurColorTable() != nullptr) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                m_objects.SetIsFixScale(dialog.IsFixScale());
                m_objects.SetScaleSize(dialog.GetScaleSize());
                m_pItem->SetShowScale(dialog.IsShowScale());
                m_pItem->SetColorTable(*dialog.GetCurColorTable());
                QApplication::restoreOverrideCursor();
                m_pItem->UnLoadData(1);
                LoadItem(m_nItemIndex);
                return;
            }
        }
    }
    m_pItem->UnLoadData(1);
}

#include "WvSupplement/WvUIAnalysisParameter.h"

#include "WvSupplement/CTreePropertySheet.h"
#include "WvSupplement/WvParmPages.h"
#include "WvSupplement/WvUIViewNode.h"

#include "WvCommonObj/WvUITALVOption.h"
#include "WvUtil/TALVLog.h"
#include "WvUtil/WvUtil.h"

#include <QLabel>

#include <memory>
#include <vector>

namespace {

// One entry of the tree: a group (node page with its hint) or a parameter page.
struct PageRow {
    int flags;
    const WvParmPageLayout* layout;  // null: a group
    const char* text;                // a group's text and hint
};

using Sheet = CTreePropertySheet;

const PageRow kPageRows[] = {
    {Sheet::kTopLevel | Sheet::kExpanded, nullptr, "L2 Processing"},
    {Sheet::kChild, &wvparmpages::kAC, nullptr},
    {Sheet::kChild, &wvparmpages::kBF, nullptr},
    {Sheet::kChild, &wvparmpages::kCDOM, nullptr},
    {Sheet::kChild, &wvparmpages::kCHL, nullptr},
    {Sheet::kChild, &wvparmpages::kKD, nullptr},
    {Sheet::kChild, &wvparmpages::kRI, nullptr},
    {Sheet::kChild, &wvparmpages::kTSS, nullptr},
    {Sheet::kChild, &wvparmpages::kVIS, nullptr},
    {Sheet::kChild, &wvparmpages::kRRS, nullptr},
    {Sheet::kChild, &wvparmpages::kDUST, nullptr},
    {Sheet::kChild, &wvparmpages::kLAND, nullptr},
    {Sheet::kTopLevel | Sheet::kExpanded, nullptr, "L3 Processing"},
    {Sheet::kChild, &wvparmpages::kFGI, nullptr},
    {Sheet::kChild, &wvparmpages::kPP, nullptr},
    {Sheet::kChild, &wvparmpages::kWCV, nullptr},
    {Sheet::kChild, &wvparmpages::kWQL, nullptr},
    {Sheet::kTopLevel | Sheet::kExpanded, nullptr, "Sample Image"},
    {Sheet::kChild, &wvparmpages::kBI, nullptr},
    {Sheet::kTopLevel, &wvparmpages::kMASK, nullptr},
};

}  // namespace

WvUIAnalysisParameter::WvUIAnalysisParameter(WvUITALVOption* option, QWidget* parent)
    : m_pOption(option), m_pParent(parent)
{
}

int WvUIAnalysisParameter::DoModal()
{
    if (m_pOption == nullptr || !m_pOption->CheckParamater()) {
        WvUtil::AfxMessageBox("%s", "Check parameter folder.");
        return 0;
    }
    // The pages outlive the sheet, which gives them back when it goes.
    std::vector<std::unique_ptr<CTreePropertyPage>> pages;
    CTreePropertySheet sheet(100, "Processing Parameter Setting", nullptr, 0);

    // An empty band of 24 pixels above the caption bar.
    auto* userCaption = new QLabel("<User defined caption>");
    userCaption->setObjectName("idc_65535");
    userCaption->setFixedSize(200, 16);
    userCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    userCaption->setFont(sheet.CreateSheetFont("MS Sans Serif", 18));
    userCaption->hide();
    sheet.AddControl(Sheet::kTopBar, userCaption, 0, 0, 200, 16, 6, true);
    sheet.SetRowInfo(Sheet::kTopBar, 0, 8, 0);

    sheet.SetTreeWidth(180);
    sheet.m_clrGradientStart = 0xFF0000;
    sheet.m_clrGradientEnd = 0xC0C0C0;
    sheet.m_clrCaption = 0xFFFFFF;
    sheet.m_clrSubCaption = 0x000000;
    sheet.m_bFrame = 0;

    for (const PageRow& row : kPageRows) {
        if (row.layout == nullptr) {
            pages.push_back(std::make_unique<WvUIViewNode>());
            const CString group(row.text);
            sheet.AddTreePage(row.flags, pages.back().get(),
                              "Please select a child item of '" + group + "'.", group);
        } else {
            auto page = std::make_unique<WvUIViewParm>(*row.layout);
            page->SetOption(m_pOption);
            sheet.AddTreePage(row.flags, page.get(), page->GetCaption());
            pages.push_back(std::move(page));
        }
    }
    sheet.exec();
    return 1;
}

void WvSupplementLog(const char* format, ...) { TALVLOG_TAGGED_BODY("WvSupplement", format); }

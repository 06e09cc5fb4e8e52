/*
 * Runs the modal parameter dialog, a property sheet whose pages hang in a tree. A constant list
 * gives the tree in display order, with a maker function for each parameter page. DoModal checks
 * the option, walks the list, makes each page, passes it the option and adds it to the sheet, then
 * runs the sheet. The pages belong to a local vector, and the sheet works with plain pointers to
 * them.
 */
#include "WvSupplement/WvUIAnalysisParameter.h"

#include "WvSupplement/CTreePropertySheet.h"
#include "WvSupplement/WvParmPages.h"
#include "WvSupplement/WvUIViewBI.h"
#include "WvSupplement/WvUIViewNode.h"
#include "WvSupplement/WvUIViewWCV.h"
#include "WvSupplement/WvUIViewWQL.h"

#include "WvCommonObj/WvUITALVOption.h"
#include "WvUtil/TALVLog.h"
#include "WvUtil/WvUtil.h"

#include <QLabel>

#include <memory>
#include <vector>

namespace {

// One entry of the tree: a group (an empty page with its hint) or a
// parameter page.
struct PageRow {
    // The flags carry the nesting. A row has no link to its parent, so the order of the rows
    // matters.
    int flags;
    // Must be set when makePage is null, because DoModal then takes the caption and the hint from
    // it.
    const char* group;                            // null: a parameter page
    std::unique_ptr<WvUIViewParm> (*makePage)();  // null: a group
};

// The layout is a template argument, so each page gets a function of its own that needs no
// arguments and fits PageRow::makePage.
template <const WvParmPageLayout& layout>
std::unique_ptr<WvUIViewParm> Plain()
{
    return std::make_unique<WvUIViewParm>(layout);
}

// Returns the table page as its base type, which lets DoModal handle it like a plain one.
template <const WvParmPageLayout& layout, const WvParmTable& table>
std::unique_ptr<WvUIViewParm> Table()
{
    return std::make_unique<WvUIViewTable>(layout, table);
}

// For page classes that choose their layout themselves, as WvUIViewBI does with kBI.
template <class Page>
std::unique_ptr<WvUIViewParm> Derived()
{
    return std::make_unique<Page>();
}

using Sheet = CTreePropertySheet;
namespace pages = wvparmpages;

constexpr int kGroup = Sheet::kTopLevel | Sheet::kExpanded;

// Children follow their group. The mask row at the end is top level and still has a page, so top
// level alone does not make a row a group; a null maker does.
const PageRow kPageRows[] = {
    {kGroup, "L2 Processing", nullptr},
    {Sheet::kChild, nullptr, Table<pages::kAC, pages::kACTable>},
    {Sheet::kChild, nullptr, Plain<pages::kBF>},
    {Sheet::kChild, nullptr, Plain<pages::kCDOM>},
    {Sheet::kChild, nullptr, Plain<pages::kCHL>},
    {Sheet::kChild, nullptr, Plain<pages::kKD>},
    {Sheet::kChild, nullptr, Plain<pages::kRI>},
    {Sheet::kChild, nullptr, Plain<pages::kTSS>},
    {Sheet::kChild, nullptr, Plain<pages::kVIS>},
    {Sheet::kChild, nullptr, Table<pages::kRRS, pages::kRRSTable>},
    {Sheet::kChild, nullptr, Plain<pages::kDUST>},
    {Sheet::kChild, nullptr, Plain<pages::kLAND>},
    {kGroup, "L3 Processing", nullptr},
    {Sheet::kChild, nullptr, Table<pages::kFGI, pages::kFGITable>},
    {Sheet::kChild, nullptr, Plain<pages::kPP>},
    {Sheet::kChild, nullptr, Derived<WvUIViewWCV>},
    {Sheet::kChild, nullptr, Derived<WvUIViewWQL>},
    {kGroup, "Sample Image", nullptr},
    {Sheet::kChild, nullptr, Derived<WvUIViewBI>},
    {Sheet::kTopLevel, nullptr, Table<pages::kMASK, pages::kMASKTable>},
};

}  // namespace

// Only the pointers are kept, so the option must stay alive while DoModal runs.
WvUIAnalysisParameter::WvUIAnalysisParameter(WvUITALVOption* option, QWidget* parent)
    : m_pOption(option), m_pParent(parent)
{
}

int WvUIAnalysisParameter::DoModal()
{
    // The null test comes first and guards the call after it. A failed check returns 0 before a
    // sheet is built.
    if (m_pOption == nullptr || !m_pOption->CheckParamater()) {
        WvUtil::AfxMessageBox("%s", "Check parameter folder.");
        return 0;
    }
    // The pages outlive the sheet, which gives them back when it goes.
    std::vector<std::unique_ptr<CTreePropertyPage>> sheetPages;
    // Declared after the vector, because locals are destroyed in reverse order and the sheet has
    // to go first.
    CTreePropertySheet sheet(100, "Processing Parameter Setting", nullptr, 0);

    // An empty band of 24 pixels above the caption bar.
    auto* userCaption = new QLabel("<User defined caption>");
    userCaption->setObjectName("idc_65535");
    userCaption->setFixedSize(200, 16);
    userCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    userCaption->setFont(sheet.CreateSheetFont("MS Sans Serif", 18));
    userCaption->hide();
    sheet.AddControl(Sheet::kTopBar, userCaption, 0, 0, 200, 16, 6, true);
    // The label's height of 16 and the 8 given here make up the 24 pixels; the label itself stays
    // hidden.
    sheet.SetRowInfo(Sheet::kTopBar, 0, 8, 0);

    sheet.SetTreeWidth(180);
    sheet.m_clrGradientStart = 0xFF0000;
    sheet.m_clrGradientEnd = 0xC0C0C0;
    sheet.m_clrCaption = 0xFFFFFF;
    sheet.m_clrSubCaption = 0x000000;
    sheet.m_bFrame = 0;

    for (const PageRow& row : kPageRows) {
        // A null maker means a group, whose page shows just a hint such as "Please select a child
        // item of 'L2 Processing'."
        if (row.makePage == nullptr) {
            sheetPages.push_back(std::make_unique<WvUIViewNode>());
            const CString group(row.group);
            sheet.AddTreePage(row.flags, sheetPages.back().get(),
                              "Please select a child item of '" + group + "'.", group);
        } else {
            std::unique_ptr<WvUIViewParm> page = row.makePage();
            // Set before the page is added, so the page has its option by the time the sheet can
            // use it.
            page->SetOption(m_pOption);
            // The plain pointer stays valid when the page moves into the vector below, and also
            // when the vector grows, since only the owning pointer moves and not the page.
            sheet.AddTreePage(row.flags, page.get(), page->GetCaption());
            sheetPages.push_back(std::move(page));
        }
    }
    // The result of the sheet is dropped: 1 means that the dialog was shown, not that something
    // was saved.
    sheet.exec();
    return 1;
}

void WvSupplementLog(const char* format, ...) { TALVLOG_TAGGED_BODY("WvSupplement", format); }

#include "WvProc/WvProcessGUI.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(WvProcessGUI, WvProcessNotices)
IMPLEMENT_DYNAMIC(WvProcessGUIGeneral, WvProcessGUI)

namespace {

// Result codes of every process object, also those only other kinds set.
struct ResultText {
    int code;
    const char* text;
};
constexpr ResultText kResultTexts[] = {
    {RESULT_FAILED, "Failed"},
    {RESULT_STARTED, "Started"},
    {RESULT_FINISHED, "Finished"},
    {RESULT_NO_ERROR, "No Error"},
    {RESULT_DATASET_OPEN_ERROR, "DataSet Open Error"},
    {RESULT_IMAGE_LOAD_ERROR, "Image Load Error"},
    {RESULT_IMAGE_WRITE_ERROR, "Image Write Error"},
    {RESULT_IMAGE_CALCULATE_ERROR, "Image Calculate Error"},
    {RESULT_PARAMETER_READ_ERROR, "Parameter Read Error"},
    {RESULT_PARAMETER_CALCULATE_ERROR, "Parameter Calculate Error"},
    {RESULT_PROCESS_ID_ERROR, "Process id Unknown Error"},
    {RESULT_CONNECTION_FAILED, "Connection Failed"},
    {RESULT_PROCESSING, "Processing"},
};

// Interactive jobs show percents with two decimals and report every
// calculation failure as a parameter calculation error.
constexpr WvNoticeRules kJobRules = {
    "WvProcessGUI", 2, RESULT_PARAMETER_CALCULATE_ERROR, false, "Products Generated", "None Products Generated",
};

}  // namespace

WvProcessGUI::WvProcessGUI(WvWorkStatOwner* owner) : WvProcessNotices(owner, kJobRules) {}

WvProcessGUI::~WvProcessGUI() { DestroyForDeletion(); }

CString WvProcessGUI::GetErrorString(int code)
{
    for (const ResultText& entry : kResultTexts) {
        if (entry.code == code)
            return entry.text;
    }
    return "Unknown";
}

int WvProcessGUI::SplitFolderFile(CString path, CString& folder, CString& file)
{
    const int cut = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    if (cut < 0)
        return 0;
    folder = path.Left(cut);
    file = path.Mid(cut + 1);
    return 1;
}

WvProcessGUIGeneral::WvProcessGUIGeneral(WvWorkStatOwner* owner, Callback callback, long argument, CString name)
    : WvProcessGUI(owner), m_pCallback(callback), m_lArgument(argument)
{
    m_strProcessName = name;
}

int WvProcessGUIGeneral::Calculate()
{
    if (m_pCallback == nullptr)
        return 1;
    return m_pCallback(m_lArgument) != 0 ? 1 : 0;
}

/*
 * Lets the user build a band-math expression and bind open images to the letters used in it. The
 * keys append text through SetEingabe; a letter key does so only while its slot shows an image,
 * and otherwise opens the image chooser. Bindings are written straight into the caller's array,
 * which must outlive the dialog, while expression, message and size are read back through getters.
 * The first image bound fixes the size that later ones must match. OnAccepted tries the expression
 * on a single value, so that an error is shown here before the full run.
 */
#include "WvBandmath/WvDlgEditExpression.h"

#include "WvBandmath/WvDlgSelectBand.h"

#include "WvCommonCtrl/WvDialogKit.h"
#include "WvCommonCtrl/WvUIUtil.h"
#include "WvCommonObj/WvObjectHDFMeta.h"
#include "WvCommonObj/WvObjectTreeItem.h"
#include "WvCommonObj/WvOpenFiles.h"
#include "WvParm/WvDataParmBandMath.h"
#include "WvParm/WvParmExport.h"
#include "WvProc/WvDataBandMath.h"
#include "WvUtil/WvLastError.h"
#include "WvUtil/WvQtBridge.h"
#include "platform/profile.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace {

// The text is appended as it stands, so the function keys bring their opening bracket with them
// and leave the closing one to the user.
struct InsertButton {
    int id;
    const char* caption;
    const char* text;
};

// The calculator's keys and what each appends. The square-root key
// appends the evaluator's name of the function.
constexpr InsertButton kInsertButtons[] = {
    {6013, "0", "0"}, {6014, "1", "1"}, {6015, "2", "2"}, {6016, "3", "3"}, {6017, "4", "4"},
    {6018, "5", "5"}, {6019, "6", "6"}, {6020, "7", "7"}, {6021, "8", "8"}, {6022, "9", "9"},
    {6023, ".", "."}, {6027, "+", "+"}, {6024, "-", "-"}, {6025, "*", "*"}, {6026, "/", "/"},
    {6028, "(", "("}, {6029, ")", ")"}, {6039, "^", "^"}, {6038, "x^2", "^2"}, {6034, "10^x", "10^"},
    {6068, "sqr", "sqrt("}, {6030, "Exp", "exp("}, {6031, "Ln", "ln("}, {6032, "Log", "log("},
    {6035, "Sin", "sin("}, {6036, "Cos", "cos("}, {6037, "Tan", "tan("}, {6065, "arcsin", "asin("},
    {6066, "arccos", "acos("}, {6067, "arctan", "atan("}, {6071, "sinh", "sinh("}, {6072, "cosh", "cosh("},
    {6073, "tanh", "tanh("}, {6077, "arsinh", "asinh("}, {6078, "arcosh", "acosh("}, {6079, "artanh", "atanh("},
    {6069, "int", "int("}, {6075, "abs", "abs("}, {6070, "rad", "rad("}, {6076, "deg", "deg("},
};
// The action keys follow the insert keys in the same grid: with 40 insert keys, Delete is number
// 40 and lands in row 40 / 5 = 8, column 40 % 5 = 0.
constexpr int kColumns = 5;

// First ids of three runs, one id per variable. The runs start 8 apart and the output label has
// 6064, so more than eight variables would make the ids overlap.
constexpr int kVariableButton = 6040;
constexpr int kVariableEdit = 6048;
constexpr int kChooseButton = 6056;

// No-data value handed to the evaluator for the trial in OnAccepted; the trial's result itself is
// thrown away.
constexpr float kTrialNoData = -999.0f;

// The expression file chooser of Import and Export; empty when cancelled.
QString ChooseIni(QWidget* parent, bool save)
{
    QFileDialog dialog(parent, save ? "Export expression" : "Import expression", QString(),
                       "Bandmath expression(*.ini)");
    dialog.setObjectName(save ? "ExportExpression" : "ImportExpression");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the output check asks
    // Import takes only a file that exists, Export also a new name. The suffix set below is added
    // to a name typed without one, so "ratio" becomes "ratio.ini".
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("ini");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// A file without the expression key is no expression file: reading it
// would only give the record's empty defaults.
bool HoldsExpression(const CString& path)
{
    // Returned as the default when the key is absent. A control character is used because an empty
    // default could not be told from a key that is there with an empty value.
    constexpr const char* kMissing = "\x01";
    // Room for three characters and the terminator is enough, as the text is only compared with
    // the marker: "<A>+1" is cut to "<A>" and still differs from it.
    char text[4] = {};
    GetPrivateProfileString("BANDMATH", "EXPRESSION", kMissing, text, sizeof text, path.GetString());
    return std::string(text) != kMissing;
}

}  // namespace

WvDlgEditExpression::WvDlgEditExpression(WvUIDataHeaderManager* headers, WvObjectTreeItem** bindings,
                                         QWidget* parent)
    : WvDataDialog(parent), m_pHeaders(headers), m_ppBindings(bindings)
{
    setWindowTitle("Expression Editor");
    auto* layout = new QVBoxLayout(this);
    m_editExpression = wvkit::Named(new QLineEdit, 6010);
    m_staticOutput = wvkit::Named(wvkit::PlainLabel(), 6064);
    m_editMessage = wvkit::Named(new QLineEdit, 6087);
    layout->addWidget(m_editExpression);
    layout->addWidget(m_staticOutput);

    auto* variables = new QGridLayout;
    for (int k = 0; k < kVariables; ++k) {
        const QString letter(QChar('A' + k));
        auto* button = wvkit::Named(new QPushButton(letter), kVariableButton + k);
        m_editVariable[k] = wvkit::Named(new QLineEdit, kVariableEdit + k);
        m_editVariable[k]->setReadOnly(true);
        auto* choose = wvkit::Named(new QPushButton("..."), kChooseButton + k);
        variables->addWidget(button, k, 0);
        variables->addWidget(m_editVariable[k], k, 1);
        variables->addWidget(choose, k, 2);
        // Both lambdas copy k, so each row's buttons keep their own slot after the loop has moved
        // on.
        connect(button, &QPushButton::clicked, this, [this, k] { OnVariable(k); });
        connect(choose, &QPushButton::clicked, this, [this, k] { OnChoose(k); });
    }
    layout->addLayout(variables);

    auto* keys = new QGridLayout;
    AddButtons(keys);
    layout->addLayout(keys);

    auto* form = new QFormLayout;
    form->addRow("Import/Export Message", m_editMessage);
    layout->addLayout(form);
    wvkit::AddDialogFoot(this, layout, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, [this] { return Commit(); });
    // Has to come after the loop that creates the variable edits, because it writes into every one
    // of them. Images bound by the caller beforehand show at once.
    ShowBindings();
}

// Lays out the insert keys and then the actions, with one running count n giving row and column,
// so an entry added to either table shifts the later buttons without further changes.
void WvDlgEditExpression::AddButtons(QGridLayout* grid)
{
    int n = 0;
    const auto place = [grid, &n](QPushButton* button) {
        grid->addWidget(button, n / kColumns, n % kColumns);
        ++n;
    };
    for (const InsertButton& key : kInsertButtons) {
        auto* button = wvkit::Named(new QPushButton(key.caption), key.id);
        const CString text = key.text;
        connect(button, &QPushButton::clicked, this, [this, text] { SetEingabe(text); });
        place(button);
    }
    struct Action {
        int id;
        const char* caption;
        void (WvDlgEditExpression::*run)();
    };
    const Action actions[] = {{6074, "Delete", &WvDlgEditExpression::OnDelete},
                              {6081, "Undo", &WvDlgEditExpression::OnUndo},
                              {6085, "Import", &WvDlgEditExpression::OnImport},
                              {6086, "Export", &WvDlgEditExpression::OnExport}};
    for (const Action& a : actions) {
        auto* button = wvkit::Named(new QPushButton(a.caption), a.id);
        // The member pointer is copied into the lambda, since the actions array is gone by the
        // time a button is clicked.
        connect(button, &QPushButton::clicked, this, [this, run = a.run] { (this->*run)(); });
        place(button);
    }
}

void WvDlgEditExpression::SetExpression(CString text) { m_editExpression->setText(ToQString(text)); }
CString WvDlgEditExpression::GetExpression() const { return ToCString(m_editExpression->text()); }
void WvDlgEditExpression::SetInOutMsg(CString text) { m_editMessage->setText(ToQString(text)); }
CString WvDlgEditExpression::GetInOutMsg() const { return ToCString(m_editMessage->text()); }

void WvDlgEditExpression::SetData(const WvEditExpressionData& data)
{
    SetExpression(data.expression);
    SetInOutMsg(data.message);
}

WvEditExpressionData WvDlgEditExpression::GetData() const { return {GetExpression(), GetInOutMsg()}; }

// An empty string means no objection. The expression is judged in OnAccepted, where the evaluator
// can also point at the place of the error.
QString WvDlgEditExpression::Validate(const WvEditExpressionData&) const { return QString(); }

// Gives the size that images must have; 0 x 0 means that none is fixed yet and the first image
// chosen will set it.
void WvDlgEditExpression::SetDim(int width, int height)
{
    m_nWidth = width;
    m_nHeight = height;
}

void WvDlgEditExpression::GetDim(int& width, int& height) const
{
    width = m_nWidth;
    height = m_nHeight;
}

// Appends at the end of the text wherever the cursor stands: "2*" and the "sqr" key give
// "2*sqrt(". The text from before is kept as the single undo step.
void WvDlgEditExpression::SetEingabe(CString text)
{
    m_strUndo = GetExpression();
    SetExpression(m_strUndo + text);
    m_editExpression->setFocus();
    // Puts the cursor behind the new text without selecting anything, so that typing goes on from
    // there.
    m_editExpression->end(false);
}

// Gives "file:image", or an empty text for a slot without an image or an image without metadata.
// OnVariable takes that empty text as the sign that nothing is bound.
CString WvDlgEditExpression::ParseItemtoText(WvObjectTreeItem* item)
{
    if (item == nullptr || item->GetMeta() == nullptr)
        return CString();
    return item->GetMeta()->GetFilename() + ":" + item->GetImageName();
}

// Binds an image to a slot and returns 1, or returns 0 and leaves slot and size as they were. The
// slot range is checked before the caller's array is touched.
int WvDlgEditExpression::SetDataImage(int slot, WvObjectTreeItem* item)
{
    if (slot < 0 || slot >= kVariables || item == nullptr || item->GetMeta() == nullptr)
        return 0;
    const CSize size = item->GetMeta()->GetDimSize();
    // Any size passes while none is fixed. After that both sides must agree: with 30 x 20 fixed, a
    // 20 x 30 image is refused although it has the same 600 pixels.
    if (!(m_nWidth == 0 && m_nHeight == 0) && !(m_nWidth == size.cx && m_nHeight == size.cy)) {
        CString text;
        text.Format("Bandmath target dataset/target images must have same dimensions.\r\nCurrent dim size (%d,%d)",
                    m_nWidth, m_nHeight);
        wvkit::ShowError(ToQString(text));
        return 0;
    }
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    m_ppBindings[slot] = item;
    ShowBindings();
    return 1;
}

int WvDlgEditExpression::CheckDataImage(int slot) const
{
    return slot >= 0 && slot < kVariables && m_ppBindings[slot] != nullptr ? 1 : 0;
}

void WvDlgEditExpression::ShowBindings()
{
    for (int k = 0; k < kVariables; ++k)
        m_editVariable[k]->setText(ToQString(ParseItemtoText(m_ppBindings[k])));
}

// With an image bound, slot 0 appends "<A>". Without one, only the chooser opens and nothing is
// appended, so the letter has to be pressed again after the choice.
void WvDlgEditExpression::OnVariable(int slot)
{
    if (m_editVariable[slot]->text().isEmpty()) {
        wvkit::ShowError("First, select target data image.");
        OnChoose(slot);
        return;
    }
    SetEingabe("<" + WvDataBandMath::StrChar(static_cast<unsigned char>('A' + slot)) + ">");
}

void WvDlgEditExpression::OnChoose(int slot)
{
    WvDlgSelectBand chooser(m_pHeaders, m_pSource, this);
    // The type of the last accepted choice narrows the list to files of that type, unless the
    // chooser is tied to one source. A type of -1 lists all.
    chooser.SetSrcDataSetType(m_nType);
    if (chooser.exec() != QDialog::Accepted)
        return;
    m_nType = chooser.GetDataSetType();
    SetDataImage(slot, chooser.GetItem());
}

void WvDlgEditExpression::OnDelete()
{
    m_strUndo = GetExpression();
    SetExpression(CString());
}

// Swaps the text with the stored one, so a second Undo brings back what the first one took away:
// after Delete on "1+2", Undo gives "1+2" and the next Undo the empty text.
void WvDlgEditExpression::OnUndo()
{
    const CString current = GetExpression();
    SetExpression(m_strUndo);
    m_strUndo = current;
}

void WvDlgEditExpression::OnImport()
{
    const QString path = ChooseIni(this, false);
    if (path.isEmpty())
        return;
    WvDataParmBandMath record(ToCString(path), 0);
    // The key is looked for first, as a successful read alone does not show that the file held an
    // expression. Nothing in the dialog changes until both tests have passed.
    if (!HoldsExpression(ToCString(path)) || !record.ReadParameters()) {
        wvkit::ShowError("Import Failed");
        return;
    }
    SetData({record.GetExpression(), record.GetMsg()});
}

void WvDlgEditExpression::OnExport()
{
    const QString path = ChooseIni(this, true);
    // The open files go along with the path, so that the output check knows of them. A cancelled
    // chooser or a refused output ends the export here.
    if (path.isEmpty() ||
        !WvUIUtil::MayWriteOutputs({path.toStdString(), {}, {}, WvOpenFiles(m_pHeaders)}))
        return;
    WvDataParmBandMath record(ToCString(path), 0);
    // Takes the fields as they stand, without the trial of OnAccepted, so an unfinished expression
    // can be exported and taken up again later.
    const WvEditExpressionData data = GetData();
    record.SetExpression(data.expression);
    record.SetMsg(data.message);
    if (!WvParmExport(record, ToCString(path)))
        wvkit::ShowError("Export Failed\n" + ToQString(WvUtil_GetLastError()));
}

// Tries the expression on one value. True lets the dialog end; on failure it stays open with the
// error shown and, if its position is known, selected in the edit.
bool WvDlgEditExpression::OnAccepted(const WvEditExpressionData& data)
{
    WvDataBandMath math;
    std::vector<WvObjectTreeItem*> loaded;
    for (int k = 0; k < kVariables; ++k) {
        WvObjectTreeItem* item = m_ppBindings[k];
        if (item == nullptr)
            continue;
        float* values = item->LoadData(0, 1, nullptr, nullptr);
        if (values == nullptr)
            continue;  // the band stays unbound and the evaluation says where
        // One entry for each successful load. An image bound to two letters is loaded twice and
        // listed twice, which keeps loads and unloads in balance.
        loaded.push_back(item);
        // The evaluator counts bands from 1, so slot 0, letter A, is band 1.
        math.SetFunctBand(k + 1, values);
    }
    float first = 0.0f;
    // The output is a single float, so the count given to Calculate below must stay 1.
    math.SetOutBand(1, &first, kTrialNoData);
    math.SetEquation(data.expression);
    const int ok = math.Calculate(1);
    // Waits until Calculate is done, because the evaluator was handed pointers to these values,
    // and comes before the result is looked at, so that success and failure both release them.
    for (WvObjectTreeItem* item : loaded)
        item->UnLoadData(1);
    if (ok)
        return true;
    // The error position counts in the normalised text, so that is what
    // the edit shows while it points at the error.
    const CString normalised = math.GetEquation();
    // Must precede the selection below: setting the text afterwards would clear the selection, and
    // a position counted in the normalised text could miss its place in the typed one.
    if (!normalised.IsEmpty() && normalised != data.expression)
        SetExpression(normalised);
    const QString error = ToQString(math.GetErrorText());
    m_staticOutput->setText(error);
    m_editExpression->setFocus();
    const int position = math.GetErrorPos();
    // Positions count from 1 and the edit's from 0, so position 4 selects the character at index
    // 3. Zero or less means no known place, and the cursor goes to the end.
    if (position > 0)
        m_editExpression->setSelection(position - 1, 1);
    else
        m_editExpression->end(false);
    wvkit::ShowError(error);
    return false;
}

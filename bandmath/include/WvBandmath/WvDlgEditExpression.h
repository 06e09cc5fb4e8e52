// "Expression Editor": a calculator for a band-math expression over the
// variables <A> to <H>, each bound to one image of the opened files (all of
// one size). OK evaluates the first pixel as a trial and closes only when
// the expression is valid; a failure selects the character at the error.
#pragma once

#include "WvCommonCtrl/WvDataDialog.h"

#include "platform/afx.h"

class QLabel;
class QLineEdit;
class WvObjectTreeItem;
class WvUIDataHeader;
class WvUIDataHeaderManager;

// The expression and the message kept with it in expression files. The
// variables' images are bound in the caller's slots as they are chosen.
struct WvEditExpressionData {
    CString expression;
    CString message;
};

class WvDlgEditExpression : public WvDataDialog<WvEditExpressionData> {
public:
    static constexpr int kVariables = 8;

    // bindings: kVariables slots (null = unbound) that the caller owns and
    // this dialog fills in place.
    WvDlgEditExpression(WvUIDataHeaderManager* headers, WvObjectTreeItem** bindings, QWidget* parent = nullptr);

    void SetData(const WvEditExpressionData& data) override;
    WvEditExpressionData GetData() const override;
    // Nothing is refused before the trial: only the bound images' first
    // pixel tells whether the expression evaluates.
    QString Validate(const WvEditExpressionData& data) const override;

    void SetExpression(CString text);
    CString GetExpression() const;
    void SetInOutMsg(CString text);
    CString GetInOutMsg() const;
    void SetDim(int width, int height);
    void GetDim(int& width, int& height) const;
    void SetSrcDataSetType(int type) { m_nType = type; }
    int GetSrcDataSetType() const { return m_nType; }
    void SetSrcHeader(WvUIDataHeader* header) { m_pSource = header; }

    // Appends text to the expression, keeping the text before as the undo
    // text, and puts the caret at the end.
    void SetEingabe(CString text);
    // "<file name>:<image name>".
    static CString ParseItemtoText(WvObjectTreeItem* item);
    // Binds variable slot (0 = A) to item when its image has the size of
    // the images bound so far; 0 after the dimensions message otherwise.
    int SetDataImage(int slot, WvObjectTreeItem* item);
    // 1 when variable slot is bound.
    int CheckDataImage(int slot) const;

private:
    void AddButtons(class QGridLayout* grid);
    void OnVariable(int slot);
    void OnChoose(int slot);
    void OnDelete();
    void OnUndo();
    void OnImport();
    void OnExport();
    // The trial evaluation of OK; false after the evaluator's message.
    bool OnAccepted(const WvEditExpressionData& data) override;
    void ShowBindings();

    WvUIDataHeaderManager* m_pHeaders;
    WvObjectTreeItem** m_ppBindings;
    WvUIDataHeader* m_pSource = nullptr;
    int m_nType = -1;
    int m_nWidth = 0;
    int m_nHeight = 0;
    CString m_strUndo;
    QLineEdit* m_editExpression;
    QLabel* m_staticOutput;
    QLineEdit* m_editMessage;
    QLineEdit* m_editVariable[kVariables];
};

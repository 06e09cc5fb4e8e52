// The base of the two debug dialogs: the environment object they edit, the
// "Ini file" row that loads its flags, the algorithm tree, and Apply (ticks
// into the flags, the dialog's checks, the flags into the chosen file). A
// dialog's data struct has an envFile member.
#pragma once

#include "WvDlgDebugAlgorithms.h"
#include "WvL2GeneratorMessages.h"

#include "WvCommonCtrl/WvDataDialog.h"
#include "WvUtil/TALVEnv.h"
#include "WvUtil/WvQtBridge.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

template <class Data>
class WvDlgDebugBase : public WvDataDialog<Data> {
public:
    // Apply: ticks into the flags, checks, the flags into the file, OK.
    void OnApply()
    {
        if (Apply())
            this->accept();
    }
    // Ticks the tree from the environment object's flags.
    void LoadTicks() { debugalg::EnvToTicks(m_pEnv, m_tree); }

protected:
    // env is not owned and may be null (then no flags are read or written).
    WvDlgDebugBase(TALVEnv* env, QWidget* parent)
        : WvDataDialog<Data>(parent), m_pEnv(env), m_data(wvkit::LastValues<Data>())
    {
    }

    QLineEdit* AddEnvRow(QFormLayout* form, const QString& label)
    {
        return wvkit::AddPathRow(form, label,
                                 {"IDC_EDIT_ENV", "IDC_BUTTON_ENV", wvkit::PathKind::OpenFile, "Select ini file.",
                                  "ini file(*.ini);;All Files(*.*)"},
                                 [this](const QString& path) {
                                     if (m_pEnv)
                                         m_pEnv->ReadAlgorismSection(ToCString(path));
                                     LoadTicks();
                                 });
    }
    // The end of the derived constructor: the tree and foot, the start
    // values, the flags of their environment file.
    void Finish(QFormLayout* form, const std::vector<debugalg::Row>& rows)
    {
        m_tree = debugalg::FinishDialog(this, form, rows, [this] { return Apply(); });
        this->SetData(m_data);
        if (m_pEnv)
            m_pEnv->ReadAlgorismSection(m_data.envFile);
        QTimer::singleShot(100, this, [this] { LoadTicks(); });
    }

    void ShowMessage(const QString& text) override { ShowError("%s", ToCString(text).GetString()); }
    // A refusal of the dialog's own before the checks, after its message.
    virtual bool PreCheck() { return true; }

    TALVEnv* m_pEnv;
    Data m_data;  // the start values, then the accepted ones

private:
    bool Apply()
    {
        debugalg::TicksToEnv(m_tree, m_pEnv);
        if (!PreCheck() || !this->Commit())
            return false;
        if (m_pEnv && !m_pEnv->WriteAlgorismSection(m_data.envFile)) {
            ShowError("Failed to write %s", m_data.envFile.GetString());
            return false;
        }
        return true;
    }

    QTreeWidget* m_tree = nullptr;
};

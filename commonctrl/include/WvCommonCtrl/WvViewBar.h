// A caption bar hosting one form (a view of the calling program). Its
// caption keeps the inactive colours and its close button stays flat.
//
//   auto* bar = new WvViewBar(frame);
//   bar->Create(CSize(220, 300), frame, new WvUINavigation, "Navigation", 1, ID_VIEW_NAVI);
//   frame->addDockWidget(Qt::RightDockWidgetArea, bar);
//   auto* form = bar->GetView<WvUINavigation>();
#pragma once

#include "WvCommonCtrl/WvControlBarCF.h"

class WvViewBar : public WvControlBarCF {
    Q_OBJECT

public:
    explicit WvViewBar(QWidget* parent = nullptr);
    ~WvViewBar() override;

    // The bar takes the view and shows it filling its client area.
    BOOL Create(CSize defaultSize, QMainWindow* parent, QWidget* view, const CString& title,
                int frameFlag, UINT id);
    BOOL Create(QMainWindow* parent, QWidget* view, const CString& title, int frameFlag, UINT id);

    QWidget* GetView() const { return widget(); }
    template <class View>
    View* GetView() const
    {
        return qobject_cast<View*>(widget());
    }

    void OnUpdateCmdUI() override {}

    using WvControlBarCF::Create;
};

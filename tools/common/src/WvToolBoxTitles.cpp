#include "WvToolCommon/WvToolBoxTitles.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// The frame's icon and its three buttons beside the title, with their gaps.
constexpr int kFrameAllowance = 150;
constexpr const char* kFitted = "wvTitleFitted";

// Before the box sizes itself on show: a row of the title's width under
// its contents, so its size follows.
class BoxTitleFit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* box = qobject_cast<QMessageBox*>(watched);
        auto* grid = box ? qobject_cast<QGridLayout*>(box->layout()) : nullptr;
        if (grid == nullptr || box->property(kFitted).toBool())
            return false;
        QFont font = box->font();
        font.setBold(true);
        const int width = QFontMetrics(font).horizontalAdvance(box->windowTitle()) + kFrameAllowance;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
        box->setProperty(kFitted, true);
        return false;
    }
};

}  // namespace

void WvToolFitBoxTitles(QApplication& app) { app.installEventFilter(new BoxTitleFit(&app)); }

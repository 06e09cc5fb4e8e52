// The list entries of an owner-drawn combo drawn by the combo: the
// delegate turns the view's state into the ODS_* bits and hands the row's
// rectangle to a drawing function.
#pragma once

#include "WvCommonCtrl/WvOwnerDraw.h"
#include "WvDCPaint/WvPainter.h"
#include "WvUtil/WvQtBridge.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include <functional>

class WvOwnerDrawDelegate : public QStyledItemDelegate {
public:
    using Draw = std::function<void(WvPainter*, const CRect&, int, UINT)>;
    using Measure = std::function<int(int)>;

    WvOwnerDrawDelegate(QObject* parent, Draw draw, Measure measure)
        : QStyledItemDelegate(parent), m_draw(std::move(draw)), m_measure(std::move(measure))
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        UINT state = 0;
        if (option.state & QStyle::State_Selected)
            state |= ODS_SELECTED;
        if (!(option.state & QStyle::State_Enabled))
            state |= ODS_DISABLED;
        if (option.state & QStyle::State_HasFocus)
            state |= ODS_FOCUS;
        painter->save();
        WvPainter dc(*painter);
        m_draw(&dc, ToCRect(option.rect), index.row(), state);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_measure(index.row()));
    }

private:
    Draw m_draw;
    Measure m_measure;
};

/*
 * Counts a view in its document while the view lives, and repaints it whenever the document emits
 * Changed.
 */
#include "WvCommonCtrl/WvView.h"

#include "WvCommonCtrl/WvDocument.h"

WvView::WvView(WvDocument* document, QWidget* parent) : QWidget(parent), m_document(document)
{
    ++document->m_views;
    connect(document, &WvDocument::Changed, this, [this](int hint) { OnUpdate(hint); });
}

WvView::~WvView()
{
    if (m_document)
        --m_document->m_views;
}

void WvView::OnUpdate(int)
{
    update();
}

/*
 * Provides a property page with a template number and an object name but no controls.
 */
#include "WvSupplement/WvUIViewNode.h"

WvUIViewNode::WvUIViewNode(QWidget* parent) : CTreePropertyPage(23039, parent)
{
    setObjectName("WvUIViewNode");
}

// The document of a grid window: the item's name and whether its values
// changed since they were read or saved. The values themselves belong to
// the item of the file model.
#pragma once

#include "WvCommonCtrl/WvDocument.h"

#include "platform/cstring.h"

class CWvDataGenDoc : public WvDocument {
    Q_OBJECT
public:
    using WvDocument::WvDocument;

    // The name becomes the title.
    void SetTitleName(const CString& name);
    // The title shows "<name> *" while modified.
    void SetModified(int modified);
    QString DisplayTitle() const;

signals:
    void TitleChanged(const QString& title);

protected:
    // An item document is made from the tree, never read from a path.
    bool OnOpen(const QString& path) override;

private:
    CString m_name;
};

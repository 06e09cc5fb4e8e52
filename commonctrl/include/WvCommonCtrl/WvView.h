// A view shows one document and redraws when it announces a change. It
// paints a cached surface and never reads a file while painting.
#pragma once

#include <QPointer>
#include <QWidget>

class WvDocument;

class WvView : public QWidget {
    Q_OBJECT
public:
    // The document is not owned; the frame deletes it after its last view.
    explicit WvView(WvDocument* document, QWidget* parent = nullptr);
    ~WvView() override;

    WvDocument* Document() const { return m_document; }

protected:
    // One announced change; the default repaints the whole view.
    virtual void OnUpdate(int hint);

private:
    QPointer<WvDocument> m_document;
};

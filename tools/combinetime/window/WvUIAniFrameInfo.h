// "Animation Frame Information": the files of the frames, their band and
// the display size of the first frame. OK and Cancel only close it.
#pragma once

#include "platform/afx.h"

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;

class WvUIAniFrameInfo : public QDialog {
    Q_OBJECT
public:
    explicit WvUIAniFrameInfo(QWidget* parent = nullptr);

    void SetData(const CString& band, const QStringList& files, int width, int height);

    QListWidget* GetFileList() const { return m_pFiles; }

private:
    QListWidget* m_pFiles;
    QLineEdit* m_pBand;
    QLineEdit* m_pWidth;
    QLineEdit* m_pHeight;
};

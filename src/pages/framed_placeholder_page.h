#pragma once

#include "ui/navigation/page_frame.h"

class QLabel;

// A main page whose own screen is still to come: the page frame around its title and a line
// of text. After its first frame it records its navigation entry (`navIndex`) as the one to
// highlight and starts the cache synchronisation.
class FramedPlaceholderPage : public PageFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FramedPlaceholderPage)

public:
    FramedPlaceholderPage(CvSession &session, int navIndex, const QString &title, const QString &text,
                          QWidget *parent = nullptr);

    QString title() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    int m_navIndex;
    bool m_indexWritten = false;
    QLabel *m_title;
    QLabel *m_text;
};

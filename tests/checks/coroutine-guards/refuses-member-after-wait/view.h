// A view laid out as every view is, its class in its header.
#pragma once

#include "session/cv_session.h"

#include <QCoroTask>
#include <QLabel>

class TitleView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleView)

public:
    explicit TitleView(CvSession &session, QWidget *parent = nullptr);
    static QString defaultTitle();

signals:
    void loaded();

public slots:
    void refresh();

private:
    QCoro::Task<> load();
    CvSession &m_session;
    QLabel *m_title = nullptr;
};

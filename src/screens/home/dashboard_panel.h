#pragma once

#include <QFrame>

class CorvaneIconButton;
class QLabel;
class QVBoxLayout;

// The frame of one dashboard panel: a card with the panel's title and, beside it, either an
// information icon whose press (or Enter or Space) shows the panel's explanation under it, or a
// rising-trend icon at the end of the title row; the panel's content goes below.
class DashboardPanel final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardPanel)

public:
    enum class Mark { none, information, trend };

    DashboardPanel(const QString &title, Mark mark, const QString &explanation = QString(),
                   QWidget *parent = nullptr);

    QString title() const;
    QString explanation() const { return m_explanation; }
    // The information icon; none on a panel without one.
    CorvaneIconButton *informationButton() const { return m_information; }
    QVBoxLayout *body() const { return m_body; }

    // Shows the explanation under the information icon.
    void showExplanation();

private:
    QLabel *m_title;
    QString m_explanation;
    CorvaneIconButton *m_information = nullptr;
    QVBoxLayout *m_body;
};

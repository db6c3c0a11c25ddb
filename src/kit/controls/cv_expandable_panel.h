#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// A panel that opens and closes under its header line: a press on the header (or Enter or Space
// while it has the keyboard focus) shows or hides the body, and an arrow at the header's end
// says which. The panel starts closed unless told otherwise.
class CvExpandablePanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CvExpandablePanel)

public:
    // The panel takes over `header` and `body`.
    CvExpandablePanel(QWidget *header, QWidget *body, bool expanded = false, QWidget *parent = nullptr);
    ~CvExpandablePanel() override;

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    void toggle() { setExpanded(!m_expanded); }
    QWidget *headerLine() const { return m_headerLine; }
    QWidget *body() const { return m_body; }

signals:
    void expandedChanged(bool expanded);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_headerLine;
    QLabel *m_arrow;
    QWidget *m_body;
    bool m_expanded;
};

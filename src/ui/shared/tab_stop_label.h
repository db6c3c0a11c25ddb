#pragma once

#include <QLabel>
#include <QList>
#include <QSizeF>
#include <QTextDocument>

#include <optional>
#include <utility>

// A label (plain text, or rich text when set so) whose tabs advance to the next multiple of `tabStop` pixels,
// so that a line such as "•\tMonto: $500" keeps its bullet close to its text; a bare label puts eight spaces'
// worth between them. It wraps at word boundaries like a label with word wrap; told not to wrap, it
// asks for its whole line as its minimum width.
class TabStopLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TabStopLabel)

public:
    explicit TabStopLabel(const QString &text = QString(), QWidget *parent = nullptr, qreal tabStop = 16);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The text laid out at `width` (-1: unwrapped). The text goes into the document again only
    // when it, its format, the font or the alignment change; a new width only lays it out again.
    QTextDocument &laidOut(qreal width) const;
    // Forgets what was measured once the text, its format, the font or the alignment change.
    void followContent() const;

    qreal m_tabStop;
    mutable QTextDocument m_document;
    struct ContentKey {
        QString text;
        Qt::TextFormat format = Qt::PlainText;
        QFont font;
        Qt::Alignment alignment;
        friend bool operator==(const ContentKey &, const ContentKey &) = default;
    };
    mutable std::optional<ContentKey> m_content;
    // The width the document is laid out at; none until the text is in it.
    mutable std::optional<qreal> m_laidOutWidth;
    // What the layout passes ask again and again, for the text as it is: its unwrapped size, and
    // its height at the last few widths (a grid asks at its own widths and a scroll area's, with
    // and without its bar, before the label's own is known).
    mutable std::optional<QSizeF> m_unwrapped;
    mutable QList<std::pair<int, int>> m_heights;
};

#pragma once

#include <QLabel>
#include <QTextDocument>

#include <optional>

// A label (plain text, or rich text when set so) whose tabs advance to the next multiple of `tabStop` pixels,
// so that a line such as "•\tMonto: $500" keeps its bullet close to its text; a bare label puts eight spaces'
// worth between them. It wraps at word boundaries like a label with word wrap.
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
    // The text laid out at `width` (-1: unwrapped). Kept while the text, its format, the font,
    // the alignment and the width stay, since painting and the layout's height queries ask for
    // the same again and again.
    QTextDocument &laidOut(qreal width) const;

    qreal m_tabStop;
    mutable QTextDocument m_document;
    struct LayoutKey {
        QString text;
        Qt::TextFormat format = Qt::PlainText;
        QFont font;
        Qt::Alignment alignment;
        qreal width = 0;
        friend bool operator==(const LayoutKey &, const LayoutKey &) = default;
    };
    mutable std::optional<LayoutKey> m_laidOutFor;
};

#pragma once

// What a person cannot read whole or reach in a page or a dialog at the width it has: a text
// measured against the room it gets (a word wider than its line, lines taller than the box, a
// heading or a cell of a table wider than its column, a figure a painted list draws shortened), and
// a text or a control that what holds it cuts at a side, or that stands in a part scrolling
// sideways. Tests call `widthFaults` on a page
// or a dialog after a resize and compare with an empty list; each fault names the text or control
// and why. A walk measures so at every width from the narrowest the window allows
// (`walkedWidths`) and reports where and what (`WidthWalkFaults`).

#include "kit/cv_button_widget.h"
#include "kit/util/cv_money.h"
#include "ui/shared/fit_to_cell.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace velmora::test {

// The text a label shows, without the marks of rich text.
inline QString shownTextOf(const QLabel *label)
{
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    QString text = rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
    text.replace(QChar::LineSeparator, QLatin1Char('\n'))
        .replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// The widest word of `text` in `metrics`, and the word.
inline std::pair<qreal, QString> widestWordOf(const QString &text, const QFontMetricsF &metrics)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    std::pair<qreal, QString> widest{0, QString()};
    for (const QString &word : text.split(blanks, Qt::SkipEmptyParts)) {
        const qreal advance = metrics.horizontalAdvance(word);
        if (advance > widest.first)
            widest = {advance, word};
    }
    return widest;
}

// What a widget is called in a fault: its text, else its class and object name.
inline QString widthName(const QWidget *widget)
{
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        text = shownTextOf(label).simplified();
    else
        text = widget->property("text").toString().simplified();
    if (text.isEmpty())
        text = widget->accessibleName();
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QStringLiteral(" #") + widget->objectName();
    return text.isEmpty() ? name : QStringLiteral("\"%1\" (%2)").arg(text.left(60), name);
}

// Why `label` does not show its text whole in its box: a word wider than its line, a line wider
// than the box where it does not break, or more lines than the box is high. A label drawn as a
// cell of a narrow table (fitToCell) may draw its text smaller, down to the smallest readable
// size; a word still wider there is cut in two.
inline QString labelCutBecause(const QLabel *label)
{
    const QString text = shownTextOf(label);
    if (text.trimmed().isEmpty() || !label->pixmap().isNull())
        return QString();
    const QRectF box = QRectF(label->contentsRect())
                           .adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const QFontMetricsF metrics(label->font());
    const auto [widest, word] = widestWordOf(text, metrics);
    // Half a pixel for the rounding of advances.
    constexpr qreal slack = 0.5;
    if (label->property("fitsOnOneLine").toBool()) {
        // A figure that stands on one line, drawn smaller down to the smallest readable size.
        const qreal drawn = metrics.horizontalAdvance(text.trimmed()) * cellFitScale(label);
        if (drawn > box.width() - 2 + slack)
            return QStringLiteral("\"%1\" needs %2 px at the smallest size, has %3")
                .arg(text.trimmed())
                .arg(std::ceil(drawn))
                .arg(box.width() - 2);
        return QString();
    }
    if (label->property("fitsToCell").toBool()) {
        // Its words break where the cell lets them (a figure after a thousands separator, an
        // address after its "@"), not inside a name.
        static const QRegularExpression breaks(QStringLiteral("[\\s\u200B]+"));
        const QString parts = cellBreakableText(text).replace(breaks, QStringLiteral(" "));
        const auto [widestPart, part] = widestWordOf(parts, metrics);
        const qreal scale = cellFitScale(label);
        if (widestPart * scale > box.width() - 2 + slack)
            return QStringLiteral("\"%1\" needs %2 px at the smallest size, has %3")
                .arg(part)
                .arg(std::ceil(widestPart * scale))
                .arg(box.width() - 2);
        return QString();
    }
    if (label->wordWrap()) {
        if (widest > box.width() + slack)
            return QStringLiteral("\"%1\" needs %2 px, has %3")
                .arg(word)
                .arg(std::ceil(widest))
                .arg(box.width());
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height() + 1)
            return QStringLiteral("its lines need %1 px high, it has %2").arg(needed).arg(label->height());
        return QString();
    }
    qreal widestLine = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines)
        widestLine = qMax(widestLine, metrics.horizontalAdvance(line));
    // A label that sets its own tab stops measures its lines itself.
    if (text.contains(QLatin1Char('\t')))
        widestLine = label->sizeHint().width() - (label->width() - box.width());
    if (widestLine > box.width() + slack)
        return QStringLiteral("its line needs %1 px, has %2").arg(std::ceil(widestLine)).arg(box.width());
    const qreal high = metrics.height() * lines.size() + metrics.leading() * (lines.size() - 1);
    if (high > box.height() + 1)
        return QStringLiteral("its lines need %1 px high, it has %2").arg(std::ceil(high)).arg(box.height());
    return QString();
}

// The headings and the cells of a table view that do not fit their columns (the style leaves 10
// on each side of a heading and of a cell, and keeps a cell's text off its focus frame; a word a
// fraction of a pixel wider than that breaks in two, its end shortened with "…"), and a table that
// scrolls sideways.
inline QStringList tableCutTexts(const QTableView *view)
{
    QStringList cut;
    const QAbstractItemModel *model = view->model();
    if (!model)
        return cut;
    constexpr qreal padding = 20;
    const QHeaderView *header = view->horizontalHeader();
    const QFontMetricsF headingMetrics(header->font());
    const QFontMetricsF cellMetrics(view->font());
    const qreal textMargin =
        2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    for (int column = 0; column < model->columnCount(); ++column) {
        if (view->isColumnHidden(column))
            continue;
        const qreal width = view->columnWidth(column);
        const QString heading = model->headerData(column, Qt::Horizontal).toString();
        for (const QString &line : heading.split(QLatin1Char('\n')))
            if (headingMetrics.horizontalAdvance(line) + padding > width)
                cut << QStringLiteral("heading \"%1\" needs %2 px, its column has %3")
                           .arg(line)
                           .arg(std::ceil(headingMetrics.horizontalAdvance(line) + padding))
                           .arg(width);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString text = model->index(row, column).data().toString();
            const auto [widest, word] = widestWordOf(text, cellMetrics);
            if (!text.isEmpty() && widest + padding + textMargin > width)
                cut << QStringLiteral("cell \"%1\" needs %2 px, its column has %3")
                           .arg(word)
                           .arg(std::ceil(widest + padding + textMargin))
                           .arg(width);
        }
    }
    return cut;
}

// The figures a list that paints its rows (its delegate answering `shortenedInSight()`, the texts
// of the rows in sight it draws shortened with "…") draws shortened: a name may give way so, a
// figure never.
inline QStringList paintedCutFigures(const QAbstractItemView *view)
{
    QStringList cut;
    QObject *painter = view->itemDelegate();
    QStringList shortened;
    if (!painter || painter->metaObject()->indexOfMethod("shortenedInSight()") < 0 ||
        !QMetaObject::invokeMethod(painter, "shortenedInSight", Q_RETURN_ARG(QStringList, shortened)))
        return cut;
    for (const QString &text : std::as_const(shortened))
        if (CvMoney::isDisplayText(text))
            cut << QStringLiteral("figure \"%1\" is drawn shortened with \"…\"").arg(text);
    return cut;
}

// Whether a person can see sideways scrolling of `area`: its bar shows and can move.
inline bool scrollsSideways(const QAbstractScrollArea *area)
{
    const QScrollBar *bar = area->horizontalScrollBar();
    return bar && bar->isVisible() && bar->maximum() > 0;
}

// Why what holds `widget` does not show all of it across (or, outside of anything scrolling up
// and down, from top to bottom), or nothing. The parts named in `plans` (a map of tables, laid
// out as the room is) may scroll sideways, their bar in sight.
inline QString clippedBecause(const QWidget *widget, const QStringList &plans = {})
{
    const QWidget *window = widget->window();
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    bool scrollsDown = false;
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        const QRect room(up->mapTo(window, QPoint(0, 0)), up->size());
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(up->parentWidget());
            area && area->viewport() == up) {
            if (scrollsSideways(area) && plans.contains(area->objectName()))
                break;
            if (scrollsSideways(area))
                return QStringLiteral("it stands in a part that scrolls sideways (%1)").arg(widthName(area));
            scrollsDown = scrollsDown || area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        }
        if (shown.left() < room.left() || shown.right() > room.right())
            return QStringLiteral("%1 px of its %2 show across in %3")
                .arg(qMax(0, qMin(shown.right(), room.right()) - qMax(shown.left(), room.left()) + 1))
                .arg(shown.width())
                .arg(widthName(up));
        if (!scrollsDown && (shown.top() < room.top() || shown.bottom() > room.bottom()))
            return QStringLiteral("%1 px of its %2 show from top to bottom in %3")
                .arg(qMax(0, qMin(shown.bottom(), room.bottom()) - qMax(shown.top(), room.top()) + 1))
                .arg(shown.height())
                .arg(widthName(up));
        if (up == window)
            break;
    }
    return QString();
}

// Every text in `root` a person cannot read whole and every control she cannot reach, at the
// width it has now, each with why. Only what shows counts (a control scrolled out of view up or
// down is reached by scrolling; in a plan named in `plans`, also sideways).
inline QStringList widthFaults(const QWidget *root, const QStringList &plans = {})
{
    QStringList faults;
    QList<const QWidget *> widgets{root};
    for (const QWidget *child : root->findChildren<QWidget *>())
        widgets.append(child);
    for (const QWidget *widget : std::as_const(widgets)) {
        if (!widget->isVisible() || widget->width() <= 0)
            continue;
        const auto *label = qobject_cast<const QLabel *>(widget);
        const bool text = label && !shownTextOf(label).trimmed().isEmpty();
        const bool control = widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
                             !qobject_cast<const QScrollBar *>(widget);
        if (text)
            if (const QString why = labelCutBecause(label); !why.isEmpty())
                faults << widthName(widget) + QStringLiteral(" is cut: ") + why;
        if (const auto *button = qobject_cast<const CvButtonWidget *>(widget);
            button && !button->isLoading() && button->drawnLabel() != button->shownText().value_or(QString()))
            faults << widthName(widget) +
                          QStringLiteral(" is cut: it draws \"%1\"").arg(button->drawnLabel());
        if (const auto *list = qobject_cast<const QAbstractItemView *>(widget))
            for (const QString &why : paintedCutFigures(list))
                faults << widthName(widget) + QStringLiteral(": ") + why;
        if (const auto *table = qobject_cast<const QTableView *>(widget)) {
            for (const QString &why : tableCutTexts(table))
                faults << widthName(widget) + QStringLiteral(": ") + why;
            if (scrollsSideways(table))
                faults << widthName(widget) + QStringLiteral(" scrolls sideways");
        }
        if (text || control)
            if (const QString why = clippedBecause(widget, plans); !why.isEmpty())
                faults << widthName(widget) + QStringLiteral(" is out of reach: ") + why;
    }
    faults.removeDuplicates();
    return faults;
}

// The widths a walk lays a page or a dialog out at: every `step` px from `narrowest` to `widest`,
// both ends included, and each side of where the window's layouts change (widthClassOf: the last
// width of a phone's, a tablet's and a landscape tablet's class, and the first of the next).
inline QList<int> walkedWidths(int narrowest, int widest, int step)
{
    QList<int> widths;
    for (int width = narrowest; width < widest; width += step)
        widths << width;
    widths << widest;
    for (const int first : {479, 767, 991})
        for (const int width : {first - 1, first})
            if (width > narrowest && width < widest)
                widths << width;
    std::sort(widths.begin(), widths.end());
    widths.erase(std::unique(widths.begin(), widths.end()), widths.end());
    return widths;
}

// What a walk over the widths found in one page or dialog: at each width where something is cut,
// what is (widthFaults).
class WidthWalkFaults
{
public:
    void add(int width, const QStringList &faults)
    {
        if (!faults.isEmpty())
            m_byWidth.insert(width, faults);
    }
    bool isEmpty() const { return m_byWidth.isEmpty(); }

    // `where`, every width at which it is cut, and what is cut at the first and the last of them
    // (where it begins and where it ends, which are seldom the same texts); empty where all is
    // whole.
    QString report(const QString &where) const
    {
        if (m_byWidth.isEmpty())
            return QString();
        QStringList widths;
        for (const int width : m_byWidth.keys())
            widths << QString::number(width);
        QString text = QStringLiteral("%1 is cut at %2 px").arg(where, widths.join(QStringLiteral(", ")));
        const auto at = [&](int width) {
            return QStringLiteral("\n at %1 px:\n  ").arg(width) +
                   m_byWidth.value(width).join(QStringLiteral("\n  "));
        };
        text += at(m_byWidth.firstKey());
        if (m_byWidth.size() > 1)
            text += at(m_byWidth.lastKey());
        return text;
    }

private:
    QMap<int, QStringList> m_byWidth;
};

} // namespace velmora::test

#pragma once

#include "kit/cv_button_widget.h"
#include "support/orders_fixture.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QTextDocument>

namespace order_views_test {

using orders_test::json;

inline const QString kAt = QStringLiteral("2024-05-01 13:45:10.000Z");

// An order row as the backend answers it, with the fields of `extra` on top.
inline QJsonObject orderRow(const QJsonObject &extra = {})
{
    QJsonObject row{{"order_id", "o-1"},  {"order_number", 41},
                    {"sector_id", "s-1"}, {"created_by", orders_test::kRole},
                    {"created_at", kAt},  {"cutlery", 2}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// Item rows of two sub-orders, the second with a comment, so the order tab shows its comments
// notice and both tables have cancel crosses and times.
inline QByteArray itemRows()
{
    QJsonArray rows;
    for (int i = 0; i < 4; ++i) {
        const bool second = i >= 2;
        rows.append(QJsonObject{{"sub_order_id", second ? "so-2" : "so-1"},
                                {"sub_order_item_id", QStringLiteral("i-%1").arg(i)},
                                {"sub_order_number", second ? 2 : 1},
                                {"product_name", QStringLiteral("Milanesa napolitana con papas")},
                                {"product_variant_name", QStringLiteral("Grande")},
                                {"quantity", 2},
                                {"price", 4500.5},
                                {"sub_order_comment", second ? "Sin sal, por favor" : ""},
                                {"sub_order_item_comment", second ? "Bien cocida" : ""},
                                {"created_at", kAt}});
    }
    return json(rows);
}

// What a person could not read or reach inside `root`: a scroll area that scrolls sideways, a
// visible control or text that sticks out of a parent on the left or the right, a one-line text
// narrower than its words. Each entry names the widget; none when all is whole.
inline QStringList clippedIn(QWidget *root)
{
    QStringList problems;
    const auto name = [](const QWidget *widget) {
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            return QStringLiteral("text \"%1\"").arg(label->text().left(40));
        const QString given = widget->objectName();
        return QStringLiteral("%1 %2").arg(QString::fromLatin1(widget->metaObject()->className()),
                                           given.isEmpty() ? widget->accessibleName() : given);
    };
    for (QScrollArea *area : root->findChildren<QScrollArea *>())
        if (area->isVisible() && area->horizontalScrollBar()->isVisible())
            problems << QStringLiteral("sideways scroll bar in ") +
                            name(area->widget() ? area->widget() : area);
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->width() <= 0)
            continue;
        const bool control = widget->focusPolicy() & Qt::TabFocus;
        auto *label = qobject_cast<QLabel *>(widget);
        // A glyph of the icon font is one drawn sign, not a text to read.
        if (label &&
            (label->property("glyph").toBool() || label->font().family().contains(QLatin1String("Material"))))
            label = nullptr;
        if (!control && !label)
            continue;
        // Inside every parent up to the root, across; a scroll area's content may run on downwards.
        for (QWidget *at = widget; at != root && at->parentWidget(); at = at->parentWidget()) {
            const QRect inParent = at->geometry();
            const QWidget *parent = at->parentWidget();
            if (inParent.left() < 0 || inParent.right() > parent->width() - 1) {
                problems << name(widget) + QStringLiteral(" sticks out of ") + name(parent);
                break;
            }
        }
        if (auto *button = qobject_cast<CvButtonWidget *>(widget);
            button && button->sizeHint().width() > button->width())
            problems << name(widget) +
                            QStringLiteral(" \"%1\" is cut").arg(button->shownText().value_or(QString()));
        if (auto *edit = qobject_cast<QLineEdit *>(widget);
            edit && edit->fontMetrics().horizontalAdvance(edit->text()) > edit->contentsRect().width() - 8)
            problems << QStringLiteral("field \"%1\" is cut").arg(edit->text());
        if (label && !label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull()) {
            QString plain = label->property("plainText").toString();
            if (plain.isEmpty()) {
                QTextDocument document;
                document.setHtml(label->text());
                plain = Qt::mightBeRichText(label->text()) ? document.toPlainText() : label->text();
            }
            if (label->fontMetrics().horizontalAdvance(plain) > label->contentsRect().width() + 1)
                problems << name(widget) + QStringLiteral(" is cut");
        }
    }
    return problems;
}

} // namespace order_views_test

#include "ui/help/shortcuts_widget.h"

#include "corvane/theme/corvane_theme.h"
#include "ui/shared/shell_style.h"
#include "ui/shared/tag_component_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ShortcutsWidget::ShortcutsWidget(QWidget *parent) : ShellDialogCard(QStringLiteral("Atajos de teclado"), 600, parent)
{
    setObjectName(QStringLiteral("ShellDialogCard"));
    titleRow()->insertWidget(1, new TagComponentWidget({}, {}, true, this));
    addText(QStringLiteral("Utilizar los atajos de teclado te permitirá aumentar la velocidad de tu operación y "
                           "acceder a ciertas partes de Velmora de manera más sencilla."),
            false);
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    for (const auto &[keys, description] : entries()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        auto *chip = new QLabel(keys, this);
        chip->setMinimumWidth(84);
        chip->setAlignment(Qt::AlignCenter);
        chip->setFont(theme.labelMedium().font());
        chip->setStyleSheet(QStringLiteral("color: %1; background: %2; border: 1px solid %3; border-radius: 6px; "
                                           "padding: 4px 8px;")
                                .arg(shellStyle::css(theme.primaryText()), shellStyle::css(theme.primaryBackground()),
                                     shellStyle::css(theme.alternate())));
        auto *text = new QLabel(description, this);
        shellStyle::applyTextStyle(text, theme.bodyMedium(), theme.primaryText());
        row->addWidget(chip);
        row->addWidget(text, 1);
        body()->addLayout(row);
        m_rows.append(qMakePair(chip, text));
    }
}

const QList<QPair<QString, QString>> &ShortcutsWidget::entries()
{
    static const QList<QPair<QString, QString>> list{
        {QStringLiteral("Shift + 1"), QStringLiteral("Ir al Inicio")},
        {QStringLiteral("Shift + 2"), QStringLiteral("Ir a la página de clientes")},
        {QStringLiteral("Shift + 3"), QStringLiteral("Ir a la página de órdenes")},
        {QStringLiteral("Shift + 4"), QStringLiteral("Ir a la página de cajas")},
        {QStringLiteral("Alt + M"), QStringLiteral("Crear una orden del mostrador")},
        {QStringLiteral("Alt + T"), QStringLiteral("Crear una orden del sector de mesas")},
        {QStringLiteral("Alt + S"), QStringLiteral("Crear una orden simple")},
    };
    return list;
}

QList<QPair<QString, QString>> ShortcutsWidget::shownRows() const
{
    QList<QPair<QString, QString>> rows;
    for (const auto &[chip, text] : m_rows)
        rows.append({chip->text(), text->text()});
    return rows;
}

/*
 * Builds a dialog card that lists key combinations, one row of key chip and description for each
 * pair. The constructor takes the pairs from entries() and keeps both labels of a row in m_rows.
 * shownRows() reads the texts back from those labels, so it reports what the rows hold, not what
 * the source list says.
 */
#include "ui/help/shortcuts_widget.h"

#include "kit/theme/app_style.h"
#include "ui/navigation/keyboard_shortcuts.h"
#include "ui/shared/tag_component_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ShortcutsWidget::ShortcutsWidget(QWidget *parent)
    : ShellDialogCard(QStringLiteral("Atajos de teclado"), 600, parent)
{
    setObjectName(QStringLiteral("ShellDialogCard"));
    titleRow()->insertWidget(1, new TagComponentWidget({}, {}, true, this));
    addText(
        QStringLiteral("Utilizar los atajos de teclado te permitirá aumentar la velocidad de tu operación y "
                       "acceder a ciertas partes de Velmora de manera más sencilla."),
        false);
    for (const auto &[keys, description] : entries()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        auto *chip = new QLabel(keys, this);
        // Short combinations share this width, so their descriptions line up; a longer text widens
        // the chip of its own row only.
        chip->setMinimumWidth(84);
        chip->setAlignment(Qt::AlignCenter);
        appStyle::setSurface(chip, appStyle::Surface::keyCap);
        auto *text = new QLabel(description, this);
        appStyle::setText(text, appStyle::Text::bodyMedium);
        row->addWidget(chip);
        row->addWidget(text, 1);
        body()->addLayout(row);
        m_rows.append(qMakePair(chip, text));
    }
}

// The list is built on the first call and kept until the process ends, so the returned reference
// stays valid for callers.
const QList<QPair<QString, QString>> &ShortcutsWidget::entries()
{
    // The same texts the shortcut handler documents, so the two never drift apart.
    static const QList<QPair<QString, QString>> list = KeyboardShortcuts::descriptions();
    return list;
}

QList<QPair<QString, QString>> ShortcutsWidget::shownRows() const
{
    QList<QPair<QString, QString>> rows;
    for (const auto &[chip, text] : m_rows)
        rows.append({chip->text(), text->text()});
    return rows;
}

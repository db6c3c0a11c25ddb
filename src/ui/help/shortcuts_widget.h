#pragma once

#include "ui/help/shell_dialog_card.h"

#include <QList>
#include <QPair>

class QLabel;

// The list of the application's keyboard shortcuts; it only documents them.
class ShortcutsWidget final : public ShellDialogCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShortcutsWidget)

public:
    explicit ShortcutsWidget(QWidget *parent = nullptr);

    // The key combinations and what they do, in the order shown.
    static const QList<QPair<QString, QString>> &entries();
    // The rows as shown: key chip text, then description.
    QList<QPair<QString, QString>> shownRows() const;

private:
    QList<QPair<QLabel *, QLabel *>> m_rows;
};

#pragma once

#include "kit/util/busy_action.h"

#include <QFrame>
#include <QStringList>

class CorvaneIconButton;
class QLabel;
class QVBoxLayout;
class TagComponentWidget;

// One record of a branch set-up card in a rounded, bordered box: its first line, the lines under
// it that have something to say, and at the end either the pencil that opens the record's
// dialog or, for a default record, the "Predeterminado" tag that says why there is none.
class SetupRowWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetupRowWidget)

public:
    // `defaultTooltip` is what the tag explains; no text, the row never shows the tag.
    SetupRowWidget(CvAsyncAction edit, const QString &defaultTooltip, QWidget *parent = nullptr);
    ~SetupRowWidget() override;

    // The first line; `boldLead` stands before it in bold ("3" of "3 - Casa central").
    void setTitle(const QString &title, const QString &boldLead = QString());
    // The lines under it, in the body style; empty ones are left out. `secondaryTone` draws them
    // in the secondary text colour.
    void setLines(const QStringList &lines, bool secondaryTone = false);
    // One last line with a text at its start and another at its end; none when both are empty.
    void setEnds(const QString &start, const QString &end);
    void setDefault(bool isDefault);

    // The first line as plain text, its bold lead included.
    QString title() const { return m_plainTitle; }
    QStringList lines() const;
    QString startEnd() const;
    QString endEnd() const;
    bool isDefault() const { return m_isDefault; }
    CorvaneIconButton *editButton() const { return m_edit; }
    // None when the row never shows one.
    TagComponentWidget *defaultTag() const { return m_tag; }

private:
    QLabel *m_title;
    QString m_plainTitle;
    QVBoxLayout *m_lineColumn;
    QList<QLabel *> m_lines;
    QWidget *m_ends;
    QLabel *m_start;
    QLabel *m_end;
    CorvaneIconButton *m_edit;
    TagComponentWidget *m_tag = nullptr;
    bool m_isDefault = false;
};

#pragma once

#include <QFrame>

class CorvaneIconButton;
class QLabel;

// One labelled value with a copy button. A masked value is never shown nor copied: a fixed
// mask stands in its place (the empty text when there is no value, so an unset credential
// can be told from a set one), and there is no copy button.
class DebugInfoWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DebugInfoWidget)

public:
    DebugInfoWidget(const QString &label, const QString &value, bool masked = false,
                    QWidget *parent = nullptr);

    // The mask of a value: none of the value's characters, the empty text for an empty value.
    static QString maskFor(const QString &value);

    QString label() const;
    QString shownValue() const;
    bool isMasked() const { return m_masked; }
    CorvaneIconButton *copyButton() const { return m_copy; }
    void setValue(const QString &value);

signals:
    // The value went to the clipboard.
    void copied();

private:
    QString m_value;
    bool m_masked;
    QLabel *m_label;
    QLabel *m_valueLabel;
    CorvaneIconButton *m_copy = nullptr;
};

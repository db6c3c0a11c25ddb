#pragma once

#include "kit/model/corvane_model.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The date a date field reports: `dateText` starts absent, becomes the date the field was opened
// with (once in the field's life), and becomes the standard text of the chosen day whenever the
// user chooses one; `pickedDate` is that day at local midnight. The parent usually provides the
// model and reads it when it saves.
class DateComponentModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DateComponentModel)

public:
    explicit DateComponentModel(QObject *parent = nullptr);
    ~DateComponentModel() override;

    std::optional<QString> dateText;
    std::optional<QDateTime> pickedDate;

    // "yyyy-MM-dd HH:mm:ss.zzz", with no time-zone mark.
    static QString standardText(const QDateTime &moment);
    // The date the field shows for `text` ("dd/MM/yyyy"); "Seleccione una fecha" for none, and
    // the text itself when it is no date.
    static QString shownDate(const QString &text);

    // Takes the date the field opened with; only the first call of the model's life counts.
    void takeInitialText(const QString &initialDateText);
    // The day `dateText` holds; none while it holds no date.
    std::optional<QDate> day() const;
    // The user chose `day`.
    void pick(QDate day);

private:
    bool m_initialTaken = false;
};

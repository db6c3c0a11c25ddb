#pragma once

#include "app_state.h"
#include "kit/controls/keyed_row_list.h"
#include "kit/corvane_icon_button.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "kit/ui_util/first_frame.h"
#include "screens/branch_setup/setup_row_widget.h"
#include "session/cv_session.h"
#include "ui/shared/settings_card.h"

#include <QBoxLayout>
#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

// The rows of a branch set-up card that lists records of one kind (branches, payment methods,
// shifts, sectors, a sector's cash registers): one SetupRowWidget per record, kept by the
// record's key, whose pencil opens the record's dialog with the record as the card now has it,
// and draws the card again once it has closed.
namespace setupRowList {

template <typename Record> using Rows = KeyedRowList<Record, SetupRowWidget>;

template <typename Record> struct Kind {
    // The record's id.
    std::function<QString(const Record &record)> keyOf;
    // The records of this kind as the card now has them: the cache's, or the card's last read.
    std::function<QList<Record>(CvSession &session)> cached;
    // Opens the record's dialog: with a record to edit it, without one to create one.
    std::function<QCoro::Task<>(CvSession &session, std::optional<Record> record)> open;
    // Puts the record in its row.
    std::function<void(SetupRowWidget *row, const Record &record)> show;
    // What a row of a record that cannot be edited says instead of its pencil.
    QString lockedTooltip;
};

// The record of id `key` as the card now has it, opened in its dialog when the row's pencil is
// pressed; nothing when it is no longer there.
template <typename Record> QCoro::Task<> editCached(CvSession &session, Kind<Record> kind, QString key)
{
    for (const Record &record : kind.cached(session))
        if (kind.keyOf(record) == key) {
            co_await kind.open(session, record);
            co_return;
        }
}

// Opens the dialog that creates a record (`open`), pressed on a create button of `owner`, a card
// whose rows `shown` gives, and draws the card again once it has closed (as every dialog a card
// opens, SettingsCard::openDialog). The row the record adds then takes the keyboard on its pencil,
// scrolled into view: what a person does next is to look at it or edit it, and the row stands
// among the others, far from the button.
inline QCoro::Task<> createThenFocus(QWidget *owner, std::function<QCoro::Task<>()> open,
                                     std::function<QList<SetupRowWidget *>()> shown)
{
    const QPointer<QWidget> guard(owner);
    QList<QPointer<SetupRowWidget>> before;
    for (SetupRowWidget *row : shown())
        before.append(row);
    co_await SettingsCard::openDialog(owner, std::move(open));
    if (!guard)
        co_return;
    QPointer<QWidget> pencil;
    for (SetupRowWidget *row : shown())
        if (!pencil && !before.contains(row))
            pencil = row->editButton();
    if (!pencil || pencil->isHidden())
        co_return;
    pencil->setFocus(Qt::OtherFocusReason);
    // Once it is laid out and drawn where it stands.
    co_await afterFirstFrame(pencil);
    if (pencil && pencil->hasFocus())
        revealInScrollAreas(pencil);
}

// The rows of `kind` in `list` from `firstPosition` on, each a child of `owner`.
template <typename Record>
std::unique_ptr<Rows<Record>> make(QBoxLayout *list, CvSession &session, QWidget *owner, Kind<Record> kind,
                                   int firstPosition = 0)
{
    CvSession *reached = &session;
    typename Rows<Record>::Options options{
        .keyOf = [kind](const Record &record, int) { return kind.keyOf(record); },
        .make =
            [owner, reached, kind](const Record &record, int) {
                const QString key = kind.keyOf(record);
                const QPointer<QWidget> card(owner);
                auto *row = new SetupRowWidget(
                    [reached, kind, key, card] {
                        return SettingsCard::openDialog(
                            card, [reached, kind, key] { return editCached(*reached, kind, key); });
                    },
                    kind.lockedTooltip, owner);
                kind.show(row, record);
                return row;
            },
        .update = [kind](SetupRowWidget *row, const Record &record, int) { kind.show(row, record); }};
    return std::make_unique<Rows<Record>>(list, std::move(options), firstPosition);
}

} // namespace setupRowList

#pragma once

#include "backend/schema/structs/cash_counts_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/util/cv_money.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;

// Whether the register a form has chosen has an open cash count, and that count as it was read.
// Money taken into a register without one (a payment, a movement) is stored all the same but
// belongs to no count, so a form says so before it sends (`noOpenCountNotice`); and money taken
// into one must leave the count's figures within what they keep, so a form checks its amounts
// against them first (`refusalFor`).
//
// The count is read whenever the chosen register changes; only the answer for the register chosen
// last counts. Unknown while no register is chosen, while the read is under way, or when it could
// not be read (a role that may not read counts), in which case the form says nothing.
class OpenCountModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenCountModel)

public:
    enum class State { unknown, open, none };

    // Follows `chosenRegister`, a form's register choice ("" or none for no register).
    OpenCountModel(CvSession &session, FormFieldController<std::optional<QString>> &chosenRegister,
                   QObject *parent = nullptr);
    ~OpenCountModel() override;

    State state() const { return m_state; }
    // The open count as read (none unless the state is open).
    const std::optional<CashCountsStruct> &count() const { return m_count; }

    // Reads the chosen register's open count (also run on every change of the choice); completes
    // when its answer is in.
    QCoro::Task<> check();

    // The notice of a form whose register has no open count, for what it records ("El cobro",
    // "El movimiento"), with where a count is opened.
    static QString noOpenCountNotice(const QString &recorded);
    // What money going into the open count would leave past the bound of one of its figures
    // (income, expenses, the system's total), in words naming the count and the figure; none while
    // they fit, or while no open count is known.
    std::optional<QString> refusalFor(CvMoney income, CvMoney egress) const;

signals:
    void changed();

private:
    void setState(State state, std::optional<CashCountsStruct> count);

    CvSession &m_session;
    FormFieldController<std::optional<QString>> &m_chosenRegister;
    State m_state = State::unknown;
    std::optional<CashCountsStruct> m_count;
    quint64 m_read = 0;
};

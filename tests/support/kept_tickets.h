#pragma once

#include "kit/print/ticket_print_sink.h"

#include <QByteArray>
#include <QList>

namespace velmora::test {

// A printer that keeps every ticket handed to it, in `kept` when given (for a sink the session
// takes over), else in its own `printed`.
class KeptTickets final : public TicketPrintSink
{
public:
    explicit KeptTickets(QList<QByteArray> *kept = nullptr) : m_kept(kept ? kept : &printed) {}
    KeptTickets(const KeptTickets &) = delete;
    KeptTickets &operator=(const KeptTickets &) = delete;

    QCoro::Task<TicketPrintOutcome> print(QByteArray pdf) override
    {
        m_kept->append(pdf);
        co_return TicketPrintOutcome::printed();
    }

    QList<QByteArray> printed;

private:
    QList<QByteArray> *m_kept;
};

} // namespace velmora::test

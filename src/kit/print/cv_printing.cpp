/*
 * Supplies the sink that paper tickets go to: one made by the printing module's factory, or a
 * local one whose every print fails. Both public functions ask the same module holder, so they
 * speak of one load state.
 */
#include "kit/print/cv_printing.h"

#include "kit/controls/cv_module.h"
#include "kit/print/cv_print_factory.h"
#include "kit/print/ticket_print_sink.h"
#include "kit/util/log_categories.h"

namespace {

CvModule<CvPrintFactory> &module()
{
    static CvModule<CvPrintFactory> printing(QStringLiteral(VELMORA_PRINT_MODULE_NAME),
                                             QStringLiteral(VELMORA_PRINT_MODULE_PATH), lcTickets());
    return printing;
}

// Where tickets go when the printing module is missing: each one fails with the reason.
class UnavailablePrintSink final : public TicketPrintSink
{
public:
    QCoro::Task<TicketPrintOutcome> print(QByteArray) override
    {
        co_return TicketPrintOutcome::failed(QStringLiteral("the printing module could not be loaded"));
    }
};

} // namespace

std::shared_ptr<TicketPrintSink> CvPrinting::dialogSink(QWidget *parent)
{
    // The factory hands over a raw pointer that the caller owns, so it goes straight into a
    // shared_ptr.
    if (CvPrintFactory *printing = module().factory())
        return std::shared_ptr<TicketPrintSink>(printing->createDialogSink(parent));
    return std::make_shared<UnavailablePrintSink>();
}

bool CvPrinting::isLoaded()
{
    return module().isLoaded();
}

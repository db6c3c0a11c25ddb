#pragma once

#include "corvane/print/ticket_print_sink.h"
#include "session/order_screens.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CvSession;

// The order screens drawn over the window. The product picker is the menu dialog in picker mode;
// the discounts, payment and simple-order dialogs are this window's own unless a provider
// replaces them. The screens of the neighbouring work (the client information, the invoice
// sheet, the simple-order settings, the table dialog of the branch set-up) are reached through
// the providers below; a provider that is not set opens nothing.
class WidgetOrderScreens final : public OrderScreens
{
public:
    struct Providers {
        std::function<QCoro::Task<>(CvSession &, QWidget *, ClientsStruct)> showClientInfo;
        std::function<QCoro::Task<>(CvSession &, QWidget *, OrdersStruct)> editDiscounts;
        std::function<QCoro::Task<>(CvSession &, QWidget *, QString, CvMoney, QString)> payOrder;
        std::function<QCoro::Task<>(CvSession &, QWidget *, OrdersStruct)> issueInvoice;
        // The simple-order settings dialog.
        std::function<QCoro::Task<>(CvSession &, QWidget *)> configureSimpleOrders;
        std::function<QCoro::Task<>(CvSession &, QWidget *, TablesStruct)> editTable;
        // Where the tickets go; the print dialog over the window when not set.
        std::function<std::unique_ptr<TicketPrintSink>(QWidget *)> printSink;
    };

    WidgetOrderScreens(QWidget *window, CvSession &session);
    ~WidgetOrderScreens() override;
    WidgetOrderScreens(const WidgetOrderScreens &) = delete;
    WidgetOrderScreens &operator=(const WidgetOrderScreens &) = delete;

    Providers &providers() { return m_providers; }

    QCoro::Task<std::optional<ClientsStruct>> searchClient() override;
    QCoro::Task<> showClientInfo(ClientsStruct client) override;
    QCoro::Task<std::optional<ProductVariantsStruct>> pickProductVariant() override;
    QCoro::Task<> editOrder(OrdersStruct order) override;
    QCoro::Task<> editDiscounts(OrdersStruct order) override;
    QCoro::Task<> payOrder(QString orderId, CvMoney total, QString sectorId) override;
    QCoro::Task<> issueInvoice(OrdersStruct order) override;
    QCoro::Task<> printControlTicket(OrdersStruct order, QList<SubOrderItemsStruct> items) override;
    QCoro::Task<> openOrderDetail(QString orderId, CvAsyncAction onChanged) override;
    QCoro::Task<> openNewSubOrder(QString orderId, CvAsyncAction onConfirmed) override;
    QCoro::Task<> openHelp(QString path) override;
    QCoro::Task<> newSimpleOrder(QString sectorId, CvAsyncAction onDone) override;
    QCoro::Task<> configureSimpleOrders() override;
    QCoro::Task<> printArgTicket(OrdersStruct order, QList<SubOrderItemsStruct> items,
                                 ArgInvoicesStruct invoice) override;
    QCoro::Task<> printLoyaltyTicket(OrdersStruct order) override;
    void openAddress(QString address) override;
    void openSettings() override;
    QCoro::Task<> createOrder(QString sectorId, QString tableId, CvAsyncAction onDone) override;
    QCoro::Task<> editTable(TablesStruct table) override;

private:
    std::unique_ptr<TicketPrintSink> makePrintSink() const;

    QPointer<QWidget> m_window;
    CvSession &m_session;
    Providers m_providers;
};

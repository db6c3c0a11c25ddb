/*
 * Asks the backend to issue an invoice for an order and reads back the two rows that describe it.
 * Issuing posts to a database function; each read filters its own table by that table's id, so an
 * order_invoice_id cannot stand in for an arg_invoice_id.
 */
#include "invoices_group.h"

using ApiValue::number;
using ApiValue::query;

QCoro::Task<ApiCallResponse> PostCreateArgInvoiceCall::call(ApiManager &api, const Args &a) const
{
    // The order id is text and goes in as it is, while the four numeric options pass through
    // number().
    return restRequest(QStringLiteral("postCreateArgInvoice"), ApiCallType::POST,
                       QStringLiteral("/rpc/fn_create_arg_invoice"), a)
        .body(OrderedJson::object({
            {"p_tipo_comprobante", number(a.tipoComprobante)},
            {"p_punto_venta", number(a.puntoVenta)},
            {"p_tipo_documento_comprador", number(a.tipoDocumentoComprador)},
            {"p_numero_documento_comprador", number(a.numeroDocumentoComprador)},
            {"p_order_id", a.orderId},
        }))
        .send(api);
}

QCoro::Task<ApiCallResponse> GetOrderInvoiceByIDCall::call(ApiManager &api, const Args &a) const
{
    return restRequest(QStringLiteral("getOrderInvoiceByID"), ApiCallType::GET,
                       "/ORDER_INVOICES?order_invoice_id=eq." + query(a.orderInvoiceId), a)
        .send(api);
}

QCoro::Task<ApiCallResponse> GetArgInvoiceByIDCall::call(ApiManager &api, const Args &a) const
{
    return restRequest(QStringLiteral("getArgInvoiceByID"), ApiCallType::GET,
                       "/ARG_INVOICES?arg_invoice_id=eq." + query(a.argInvoiceId), a)
        .send(api);
}

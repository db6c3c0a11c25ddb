#pragma once

#include "api_request.h"

// Electronic invoices of paid orders: issuing one with the tax authority through the backend,
// and reading the order's invoice link and the invoice back for printing.

// Issues the invoice of one order. The buyer's document number is a CUIT or CUIL of eleven
// digits, so every number here is a 64-bit integer.
class PostCreateArgInvoiceCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        std::optional<qint64> tipoComprobante{};
        std::optional<qint64> puntoVenta{};
        std::optional<qint64> tipoDocumentoComprador{};
        std::optional<qint64> numeroDocumentoComprador{};
        QString orderId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class GetOrderInvoiceByIDCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString orderInvoiceId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class GetArgInvoiceByIDCall final
{
public:
    struct Args {
        QString supabaseAccessToken{};
        QString argInvoiceId{};
        ActingRole userRoleId{};
    };
    QCoro::Task<ApiCallResponse> call(ApiManager &api) const { return call(api, Args{}); }
    QCoro::Task<ApiCallResponse> call(ApiManager &api, const Args &args) const;
};

class InvoicesGroup final
{
public:
    static QString getBaseUrl(const ApiManager &api) { return api.restBaseUrl(); }

    static inline const PostCreateArgInvoiceCall postCreateArgInvoiceCall{};
    static inline const GetOrderInvoiceByIDCall getOrderInvoiceByIDCall{};
    static inline const GetArgInvoiceByIDCall getArgInvoiceByIDCall{};
};

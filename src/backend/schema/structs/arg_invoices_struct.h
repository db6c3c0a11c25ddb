/*
 * Describes an invoice record once, as a macro list of fields, and has the record macros build the
 * class from it. The source file passes the same list to the defining macros, so a field added
 * here reaches both declarations and definitions.
 */
#pragma once

#include "backend/schema/util/record_fields.h"

// Each row gives a field's kind, its name in lower and upper camel case, and its key text. The
// backslashes join the rows into one line, so a // comment inside the list would swallow every row
// after it.
#define VELMORA_ARG_INVOICES_STRUCT_FIELDS(F)                                                                \
    F(Text, argInvoiceId, ArgInvoiceId, "arg_invoice_id")                                                    \
    F(Int, cuit, Cuit, "cuit")                                                                               \
    F(Int, puntoVenta, PuntoVenta, "punto_venta")                                                            \
    F(Int, tipoComprobante, TipoComprobante, "tipo_comprobante")                                             \
    F(Int, tipoDocumentoComprador, TipoDocumentoComprador, "tipo_documento_comprador")                       \
    F(Int, numeroDocumentoComprador, NumeroDocumentoComprador, "numero_documento_comprador")                 \
    F(Int, numeroComprobante, NumeroComprobante, "numero_comprobante")                                       \
    F(Text, fechaComprobante, FechaComprobante, "fecha_comprobante")                                         \
    F(Int, cae, Cae, "cae")                                                                                  \
    F(Text, caeFechaVencimiento, CaeFechaVencimiento, "cae_fecha_vencimiento")                               \
    F(Int, alicuotaId, AlicuotaId, "alicuota_id")                                                            \
    F(Real, importeTotal, ImporteTotal, "importe_total")                                                     \
    F(Real, importeNeto, ImporteNeto, "importe_neto")                                                        \
    F(Real, importeIva, ImporteIva, "importe_iva")

// One electronic invoice authorised by the tax authority (ARG_INVOICES).
class ArgInvoicesStruct final : public BaseStruct
{
    // Must name the same list as the definitions in the source file, or the two would disagree.
    VELMORA_RECORD(ArgInvoicesStruct, VELMORA_ARG_INVOICES_STRUCT_FIELDS)
    VELMORA_RECORD_MAYBE_FROM_MAP(ArgInvoicesStruct)
};

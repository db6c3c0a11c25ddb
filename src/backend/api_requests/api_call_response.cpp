#include "backend/api_requests/api_call_response.h"

#include "corvane/util/ordered_json.h"

#include <QStringDecoder>

ApiCallResponse ApiCallResponse::fromHttpResponse(int statusCode, const QByteArray &body,
                                                  const QByteArray &contentType)
{
    QByteArray charset;
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts.at(i).trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq >= 0 && part.left(eq).trimmed().toLower() == "charset") {
            charset = part.mid(eq + 1).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    QString text;
    if (charset.isEmpty()) {
        // JSON is UTF-8 by definition, so an answer that names no character set is read as
        // UTF-8; bytes that are not UTF-8 are read as Latin-1, the web's old default.
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(body);
        if (utf8.hasError())
            text = QString::fromLatin1(body);
    } else {
        QStringDecoder decoder(charset.constData());
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Latin1);
        text = decoder.decode(body);
        if (decoder.hasError())
            return {QJsonValue(QJsonValue::Undefined), statusCode};
    }

    const QByteArray utf8 = text.toUtf8();
    const auto parsed = OrderedJson::parse(utf8);
    if (!parsed)
        return {QJsonValue(QJsonValue::Undefined), statusCode};
    ApiCallResponse response(parsed->toQJsonValue(), statusCode);
    response.bodyText = utf8;
    return response;
}

std::optional<OrderedJson> ApiCallResponse::orderedBody() const
{
    if (bodyText.isEmpty())
        return std::nullopt;
    return OrderedJson::parse(bodyText);
}

const char *apiFailureName(ApiFailure failure)
{
    switch (failure) {
    case ApiFailure::None:
        return "none";
    case ApiFailure::BadRequest:
        return "bad-request";
    case ApiFailure::HostNotFound:
        return "host-not-found";
    case ApiFailure::ConnectionRefused:
        return "connection-refused";
    case ApiFailure::ConnectionClosed:
        return "connection-closed";
    case ApiFailure::Timeout:
        return "timeout";
    case ApiFailure::Tls:
        return "tls";
    case ApiFailure::Network:
        return "network";
    }
    return "network";
}

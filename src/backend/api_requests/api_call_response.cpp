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
    QStringDecoder decoder(charset.isEmpty() ? "ISO-8859-1" : charset.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Latin1);
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        return {QJsonValue(QJsonValue::Undefined), statusCode};

    const auto parsed = OrderedJson::parse(text.toUtf8());
    if (!parsed)
        return {QJsonValue(QJsonValue::Undefined), statusCode};
    return {parsed->toQJsonValue(), statusCode};
}

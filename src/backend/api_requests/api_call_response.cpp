#include "backend/api_requests/api_call_response.h"

#include "kit/util/ordered_json.h"

#include <algorithm>
#include <cstring>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringDecoder>
#include <QThread>
#include <QVarLengthArray>
#include <QtConcurrent/QtConcurrentMap>

namespace {

// Whether `text` is a JSON object or array in the plain form that Qt's own reader and ours read
// to the same value: strict JSON (numbers in JSON's form, no control characters), strings without
// \u escapes, no member name twice in an object, and not deeply nested. Anything else goes
// through our reader alone.
class PlainJson
{
public:
    // `elementEnds`, when given and the text is an array, receives the offsets of the commas
    // between its elements and then that of its closing bracket.
    static bool check(const QByteArray &text, QList<qsizetype> *elementEnds = nullptr)
    {
        PlainJson scan(text);
        scan.m_elementEnds = elementEnds;
        scan.blanks();
        if (scan.m_pos >= scan.m_size || (scan.m_data[scan.m_pos] != '{' && scan.m_data[scan.m_pos] != '['))
            return false;
        if (!scan.value(0))
            return false;
        scan.blanks();
        return scan.m_pos == scan.m_size;
    }

private:
    explicit PlainJson(const QByteArray &text) : m_data(text.constData()), m_size(text.size()) {}

    struct Span {
        const char *data;
        qsizetype size;
    };

    bool at(char c) const { return m_pos < m_size && m_data[m_pos] == c; }
    bool digit() const { return m_pos < m_size && m_data[m_pos] >= '0' && m_data[m_pos] <= '9'; }
    void blanks()
    {
        while (m_pos < m_size && (m_data[m_pos] == ' ' || m_data[m_pos] == '\n' || m_data[m_pos] == '\r' ||
                                  m_data[m_pos] == '\t'))
            ++m_pos;
    }
    bool word(const char *w, qsizetype n)
    {
        if (m_size - m_pos < n || std::memcmp(m_data + m_pos, w, n) != 0)
            return false;
        m_pos += n;
        return true;
    }

    bool value(int depth)
    {
        if (depth > 256)
            return false;
        blanks();
        if (m_pos >= m_size)
            return false;
        switch (m_data[m_pos]) {
        case '{':
            return object(depth);
        case '[':
            return array(depth);
        case '"':
            return string(nullptr);
        case 't':
            return word("true", 4);
        case 'f':
            return word("false", 5);
        case 'n':
            return word("null", 4);
        default:
            return number();
        }
    }

    bool object(int depth)
    {
        ++m_pos;
        blanks();
        if (at('}')) {
            ++m_pos;
            return true;
        }
        QVarLengthArray<Span, 32> names;
        for (;;) {
            blanks();
            Span name{nullptr, 0};
            if (!at('"') || !string(&name))
                return false;
            for (const Span &seen : names)
                if (seen.size == name.size && std::memcmp(seen.data, name.data, name.size) == 0)
                    return false;
            names.append(name);
            blanks();
            if (!at(':'))
                return false;
            ++m_pos;
            if (!value(depth + 1))
                return false;
            blanks();
            if (at(',')) {
                ++m_pos;
                continue;
            }
            if (at('}')) {
                ++m_pos;
                return true;
            }
            return false;
        }
    }

    bool array(int depth)
    {
        ++m_pos;
        blanks();
        if (at(']')) {
            ++m_pos;
            return true;
        }
        for (;;) {
            if (!value(depth + 1))
                return false;
            blanks();
            if (at(',') || at(']')) {
                if (depth == 0 && m_elementEnds)
                    m_elementEnds->append(m_pos);
                if (m_data[m_pos++] == ']')
                    return true;
                continue;
            }
            return false;
        }
    }

    // A member name must have no escape at all, so that names compare as their bytes.
    bool string(Span *name)
    {
        const qsizetype start = ++m_pos;
        while (m_pos < m_size) {
            const auto c = static_cast<unsigned char>(m_data[m_pos]);
            if (c == '"') {
                if (name)
                    *name = {m_data + start, m_pos - start};
                ++m_pos;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (name || m_pos + 1 >= m_size || !std::strchr("\"\\/bfnrt", m_data[m_pos + 1]) ||
                    m_data[m_pos + 1] == 0)
                    return false;
                m_pos += 2;
                continue;
            }
            ++m_pos;
        }
        return false;
    }

    bool number()
    {
        if (at('-'))
            ++m_pos;
        if (at('0')) {
            ++m_pos;
        } else {
            if (!digit())
                return false;
            while (digit())
                ++m_pos;
        }
        if (at('.')) {
            ++m_pos;
            if (!digit())
                return false;
            while (digit())
                ++m_pos;
        }
        if (at('e') || at('E')) {
            ++m_pos;
            if (at('+') || at('-'))
                ++m_pos;
            if (!digit())
                return false;
            while (digit())
                ++m_pos;
        }
        return true;
    }

    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    QList<qsizetype> *m_elementEnds = nullptr;
};

std::optional<QJsonValue> qtRead(const QByteArray &utf8)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (document.isArray())
        return QJsonValue(document.array());
    if (document.isObject())
        return QJsonValue(document.object());
    return std::nullopt;
}

// A list of a few megabytes is read in parts on the worker threads, each part a run of whole
// elements read as an array of its own, and the parts joined in order.
std::optional<QJsonValue> readListInParts(const QByteArray &utf8, const QList<qsizetype> &elementEnds)
{
    const qsizetype parts = std::min<qsizetype>(std::max(1, QThread::idealThreadCount()), 8);
    QList<QByteArray> texts;
    qsizetype start = utf8.indexOf('[') + 1;
    for (qsizetype part = 1; part <= parts && start < utf8.size(); ++part) {
        // The part ends at the first element end past its share of the text.
        const qsizetype share = utf8.size() * part / parts;
        const auto end = part == parts ? elementEnds.end() - 1
                                       : std::lower_bound(elementEnds.begin(), elementEnds.end(), share);
        if (end == elementEnds.end() || *end < start)
            continue;
        QByteArray text;
        text.reserve(*end - start + 2);
        text.append('[').append(utf8.constData() + start, *end - start).append(']');
        texts.append(std::move(text));
        start = *end + 1;
    }
    if (texts.size() < 2)
        return qtRead(utf8);
    const QList<std::optional<QJsonValue>> read = QtConcurrent::blockingMapped(texts, qtRead);
    QJsonArray joined;
    for (const std::optional<QJsonValue> &part : read) {
        if (!part || !part->isArray())
            return qtRead(utf8);
        for (const QJsonValue &element : part->toArray())
            joined.append(element);
    }
    return QJsonValue(joined);
}

// Large answers (a list of thousands of rows) are read by Qt's reader, several times faster than
// building them value by value, when the text is plain enough that both readers agree; the rest,
// and anything Qt's reader refuses, is read by ours.
std::optional<QJsonValue> readJson(const QByteArray &utf8)
{
    constexpr qsizetype largeList = 1024 * 1024;
    QList<qsizetype> elementEnds;
    if (PlainJson::check(utf8, utf8.size() >= largeList ? &elementEnds : nullptr)) {
        std::optional<QJsonValue> read =
            elementEnds.size() > 1 ? readListInParts(utf8, elementEnds) : qtRead(utf8);
        if (read)
            return read;
    }
    return OrderedJson::parseToQJsonValue(utf8);
}

} // namespace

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
    // Text in UTF-8 (named or not) that is valid, without a byte order mark, is what decoding
    // and writing it back as UTF-8 would give: it is read as it came, without a copy.
    QByteArray utf8;
    if ((charset.isEmpty() || charset.compare("utf-8", Qt::CaseInsensitive) == 0) &&
        !body.startsWith("\xEF\xBB\xBF") && body.isValidUtf8()) {
        utf8 = body;
    } else {
        QString text;
        if (charset.isEmpty()) {
            // JSON is UTF-8 by definition, so an answer that names no character set is read as
            // UTF-8; bytes that are not UTF-8 are read as Latin-1, the web's old default.
            QStringDecoder decoder(QStringDecoder::Utf8);
            text = decoder.decode(body);
            if (decoder.hasError())
                text = QString::fromLatin1(body);
        } else {
            QStringDecoder decoder(charset.constData());
            if (!decoder.isValid())
                decoder = QStringDecoder(QStringDecoder::Latin1);
            text = decoder.decode(body);
            if (decoder.hasError())
                return {QJsonValue(QJsonValue::Undefined), statusCode};
        }
        utf8 = text.toUtf8();
    }

    // Read straight into the QJsonValue callers use; the ordered form is read from the kept
    // text only when asked for (orderedBody()).
    std::optional<QJsonValue> parsed = readJson(utf8);
    if (!parsed)
        return {QJsonValue(QJsonValue::Undefined), statusCode};
    ApiCallResponse response(std::move(*parsed), statusCode);
    response.bodyText = std::move(utf8);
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
    case ApiFailure::SignInEnded:
        return "sign-in-ended";
    }
    return "network";
}

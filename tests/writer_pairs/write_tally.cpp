#include "write_tally.h"

#include "test_backend.h"

#include <QJsonObject>

#include <algorithm>

namespace {

QString field(const velmora::test::BackendReply &reply, const char *name)
{
    return reply.json().object().value(QLatin1String(name)).toString();
}

} // namespace

int SideFigures::refused() const
{
    int n = 0;
    for (const QMap<QString, int> *map : {&words, &offWords, &english})
        for (const int count : *map)
            n += count;
    return n;
}

double SideFigures::percentile(double share) const
{
    if (times.empty())
        return 0;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    return sorted.at(std::min(sorted.size() - 1, std::size_t(share * double(sorted.size()))));
}

double SideFigures::slowest() const
{
    return times.empty() ? 0 : *std::max_element(times.begin(), times.end());
}

bool SideFigures::faulty() const
{
    return !serverErrors.isEmpty() || !english.isEmpty() || !offWords.isEmpty() || timeouts > 0;
}

bool isSpanishSentence(const QString &message)
{
    const QString text = message.trimmed();
    if (text.isEmpty() || text.contains(u'{'))
        return false;
    const QChar first = text.front();
    const QChar last = text.back();
    if (!(first.isUpper() || first == u'¿' || first == u'¡') ||
        !(last == u'.' || last == u'!' || last == u'?'))
        return false;
    // The names a refusal may quote ("category_name_uq" on table "CATEGORIES") are not its words.
    static const QRegularExpression quotedOrBracketed(QStringLiteral(R"("[^"]*"|\([^()]*\))"));
    static const QRegularExpression english(
        QStringLiteral(R"(\b(the|is|are|of|to|does|violates|permission|denied|invalid|column|relation|)"
                       R"(function|duplicate|value|could|must|cannot|failed|error|exist|exists|already|)"
                       R"(input|syntax|request|canceling|statement|deadlock|detected|timeout|with)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return !QString(text).remove(quotedOrBracketed).contains(english);
}

WriteTally::WriteTally(std::vector<QRegularExpression> fitting)
    : m_fitting(std::move(fitting)), m_sides(m_fitting.size())
{
}

void WriteTally::refusal(SideFigures &f, int side, const QString &message)
{
    if (!isSpanishSentence(message))
        ++f.english[message.left(300)];
    else if (m_fitting.at(std::size_t(side)).pattern().isEmpty() ||
             message.contains(m_fitting.at(std::size_t(side))))
        ++f.words[message];
    else
        ++f.offWords[message];
}

void WriteTally::recordReply(int side, const velmora::test::BackendReply &reply, double ms)
{
    std::lock_guard lock(m_mutex);
    SideFigures &f = m_sides.at(std::size_t(side));
    ++f.requests;
    f.times.push_back(ms);
    if (reply.status >= 200 && reply.status < 300) {
        ++f.answered;
    } else if (reply.status < 0) {
        ++f.timeouts;
    } else if (reply.status >= 500) {
        const QString key = QStringLiteral("%1 %2").arg(reply.status).arg(field(reply, "code"));
        ++f.serverErrors[key];
        if (!f.errorText.contains(key))
            f.errorText.insert(key, field(reply, "message").left(300));
    } else {
        refusal(f, side, field(reply, "message"));
    }
}

void WriteTally::recordStatement(int side, const QString &code, const QString &message, double ms)
{
    std::lock_guard lock(m_mutex);
    SideFigures &f = m_sides.at(std::size_t(side));
    ++f.requests;
    f.times.push_back(ms);
    if (code.isEmpty()) {
        ++f.answered;
    } else if (code == QStringLiteral("57014")) {
        ++f.timeouts;
    } else if (code == QStringLiteral("P0001") || code == QStringLiteral("55P03")) {
        // The owner works in SQL: a rule's refusal reads in the database's words, Spanish for the
        // stand-in's own rules; a row taken by another writer, refused at once, is a turn to retry.
        refusal(f, side,
                code == QStringLiteral("P0001") ? message : QStringLiteral("Otra operación tiene la fila."));
    } else {
        const QString key = QStringLiteral("sql ") + code;
        ++f.serverErrors[key];
        if (!f.errorText.contains(key))
            f.errorText.insert(key, message.left(300));
    }
}

std::vector<SideFigures> WriteTally::figures() const
{
    std::lock_guard lock(m_mutex);
    return m_sides;
}

#pragma once

#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <mutex>
#include <vector>

namespace velmora::test {
struct BackendReply;
}

// What one side of a run (the clients of one kind of write) got back, request by request.
struct SideFigures {
    int requests = 0;
    int answered = 0;                 // 2xx, or an owner's statement done
    QMap<QString, int> words;         // refusals in Spanish that fit the kind, by their sentence
    QMap<QString, int> offWords;      // refusals in Spanish about something the write did not do
    QMap<QString, int> english;       // refusals that are not one Spanish sentence, by message
    QMap<QString, int> serverErrors;  // "500 40P01" (a request) or "sql 40P01" (an owner's statement)
    QMap<QString, QString> errorText; // the first message of each server error
    int timeouts = 0;                 // no answer in time, or an owner's statement cancelled (57014)
    std::vector<double> times;        // milliseconds, one per request

    int refused() const;
    double percentile(double share) const;
    double slowest() const;
    // Whether any answer is one the stand-in must never give: a server error, a refusal not in
    // Spanish or about something else, a write that got no answer in time.
    bool faulty() const;
};

// Whether a refusal's message is one sentence in Spanish, as every refusal that reaches a person
// must be: a capital first and a full stop (or ! ?) last, no JSON, and none of the English words
// of PostgreSQL's own messages outside the quoted names and parentheses it may end with.
bool isSpanishSentence(const QString &message);

// The figures of every side of a run, written by the clients' threads.
class WriteTally final
{
public:
    // fitting: the words a refusal of each side must match to be about the write (none: any
    // Spanish sentence fits).
    explicit WriteTally(std::vector<QRegularExpression> fitting);

    void recordReply(int side, const velmora::test::BackendReply &reply, double ms);
    // An owner's statement: done (empty code), or its SQLSTATE and message.
    void recordStatement(int side, const QString &code, const QString &message, double ms);

    std::vector<SideFigures> figures() const;

private:
    void refusal(SideFigures &f, int side, const QString &message);

    std::vector<QRegularExpression> m_fitting;
    mutable std::mutex m_mutex;
    std::vector<SideFigures> m_sides;
};

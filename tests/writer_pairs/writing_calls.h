#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Every call of the client's catalogue that writes (a POST, PATCH, PUT or DELETE: to a table, to a
// server function, to the file store or to an outside service) and the file store's writes, each
// with the kinds of the pair run that send it, or why no kind does. The pair run's kinds come from
// these calls: a call added to the catalogue that writes fails tst_writer_pairs_calls until it
// names its kind here or says why it has none.
struct WritingCall {
    // The call class as the catalogue names it (PayOrderCall), or the file store's function.
    QString call;
    // The kinds (writerKinds()' names) whose rounds send it; none when `reason` says why.
    QStringList kinds;
    QString reason;
};

const std::vector<WritingCall> &writingCalls();

#pragma once

#include <QString>

#include <functional>
#include <vector>

class WriterClient;

// A kind of write the client makes (or the owner's own statements in the database): one round of
// it, which a client of a run repeats back to back. What it writes it chooses as a person would
// from what the branch holds at the moment (several clients come for the same free table, the same
// open orders), making first what it needs when there is none.
struct WriterKind {
    QString name;
    // The words a refusal of the kind must have to be about the write (a pattern); none: any
    // Spanish sentence.
    QString fitting;
    std::function<void(WriterClient &)> round;
    // Whether it leaves the lane's company unfit for another run (its data reset): the lane is
    // made anew after a run with it, and every kind at once leaves it out.
    bool destroysLane = false;
};

// Every kind, in the order the tables list them.
const std::vector<WriterKind> &writerKinds();

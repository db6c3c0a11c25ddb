#pragma once

// Every record type (AllRecords, made from the records' folder), so that a test can run over all
// of them.
#include "record_types.h"

#include <utility>

// Calls fn.template operator()<Record>() for every record type.
template <class Fn> void forEachRecord(Fn &&fn)
{
    [&]<class... Records>(RecordList<Records...>) { (fn.template operator()<Records>(), ...); }(AllRecords{});
}

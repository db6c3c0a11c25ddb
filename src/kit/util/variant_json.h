#pragma once

#include "kit/util/ordered_json.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// Key-value pairs in the writer's order; written as a JSON object with that member order.
using OrderedVariantMap = QList<QPair<QString, QVariant>>;

// The JSON form of a value of any kind: none/null, booleans, integers (exact to 64 bits),
// reals, texts, OrderedJson, QJsonValue/QJsonObject/QJsonArray, lists (QVariantList,
// QStringList) and maps (OrderedVariantMap in its order, QVariantMap by key). Throws
// std::runtime_error for a value that has no JSON form.
OrderedJson jsonFromVariant(const QVariant &value);

#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <optional>

// A router location: a path and its query parameters, written "/login?email=a%40b.c".
struct CvLocation {
    QString path = QStringLiteral("/");
    QList<QPair<QString, QString>> query;

    static CvLocation parse(const QString &text);
    static CvLocation make(const QString &path, const QMap<QString, QString> &query);
    QString toString() const;
    QMap<QString, QString> queryMap() const;
};

// The entries of a parameter map whose value is present.
QMap<QString, QString> withoutNulls(const QMap<QString, std::optional<QString>> &parameters);

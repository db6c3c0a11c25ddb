#pragma once

#include <QString>
#include <QStringList>

class SalesCompany;

// The dashboard's figures of a company's branch held against its rows.

// The metrics call through the gateway for a period (a period code, or "custom" with its two
// moments) against the plain aggregate of the rows; what differs, or empty.
QString metricsDiffer(const SalesCompany &c, const QString &period, const QString &from = QString(),
                      const QString &to = QString());

// What the database's check of a branch's kept figures finds, one line each ("share method
// <order> <key>: kept … plain …"); empty when the kept figures are those the rows give.
QStringList figureFindings(const QString &branchId);

/*
 * Presents the page model's rows to a list view without keeping a copy: counts and names are
 * fetched from the source on request, and an answered search resets the view.
 */
#include "screens/clients/client_rows_model.h"

#include "screens/clients/clients_model.h"

ClientRowsModel::ClientRowsModel(ClientsModel *source, QObject *parent)
    : QAbstractListModel(parent), m_source(source)
{
    connect(source, &ClientsModel::searchAnswered, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

ClientRowsModel::~ClientRowsModel() = default;

int ClientRowsModel::rowCount(const QModelIndex &parent) const
{
    // A list's rows have no children, so a valid parent counts zero.
    return parent.isValid() || !m_source ? 0 : m_source->rowCount();
}

QVariant ClientRowsModel::data(const QModelIndex &index, int role) const
{
    if (!m_source || !index.isValid() || role != Qt::DisplayRole)
        return {};
    const ClientsStruct client = m_source->clientAt(index.row());
    return QString(client.clientName() + QLatin1Char(' ') + client.clientSurname()).trimmed();
}

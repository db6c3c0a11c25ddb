#pragma once

#include <QAbstractListModel>
#include <QPointer>

class ClientsModel;

// The rows of the clients page's answer as a list for a list view, which draws only the rows in
// sight: one row per client, reset when a search answer is taken. The display text is the
// client's name and surname; the row's drawing reads the rest from the page's model.
class ClientRowsModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientRowsModel)

public:
    explicit ClientRowsModel(ClientsModel *source, QObject *parent = nullptr);
    ~ClientRowsModel() override;

    ClientsModel *source() const { return m_source; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QPointer<ClientsModel> m_source;
};

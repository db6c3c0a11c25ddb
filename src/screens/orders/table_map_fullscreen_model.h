#pragma once

#include "kit/model/corvane_model.h"

class CvSession;
class TableMapModel;

// The full-screen table map's own model: its map makes a request of its own, apart from the
// map embedded in the orders page.
class TableMapFullscrenModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TableMapFullscrenModel)

public:
    explicit TableMapFullscrenModel(CvSession &session, QObject *parent = nullptr);
    ~TableMapFullscrenModel() override;

    TableMapModel *tableMapModel() const { return m_tableMapModel; }

private:
    TableMapModel *m_tableMapModel;
};

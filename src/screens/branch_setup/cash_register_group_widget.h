#pragma once

#include "backend/schema/structs/cash_registers_struct.h"
#include "backend/schema/structs/sectors_struct.h"

#include <QWidget>

#include <memory>

class CvSession;
class EmptyListWidget;
class QLabel;
class SetupRowWidget;
template <typename Record, typename Row> class KeyedRowList;

// One sector's group on the cash registers card: the sector's name, its registers (each with its
// description and the pencil that opens the register's dialog) or "No hay cajas" when it has
// none, and a line under them.
class CashRegisterGroupWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CashRegisterGroupWidget)

public:
    CashRegisterGroupWidget(CvSession &session, QWidget *parent = nullptr);
    ~CashRegisterGroupWidget() override;

    void setGroup(const SectorsStruct &sector, const QList<CashRegistersStruct> &registers);

    QString sectorName() const;
    QList<SetupRowWidget *> rows() const;
    EmptyListWidget *placeholder() const { return m_empty; }

private:
    using Rows = KeyedRowList<CashRegistersStruct, SetupRowWidget>;

    CvSession &m_session;
    QLabel *m_name;
    EmptyListWidget *m_empty;
    std::unique_ptr<Rows> m_rows;
};

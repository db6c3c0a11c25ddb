#pragma once

#include "backend/schema/structs/sectors_struct.h"
#include "ui/shared/settings_card.h"

#include <memory>

class CashRegisterGroupWidget;
class CvButtonWidget;
class CvSession;
template <typename Record, typename Row> class KeyedRowList;

// "Cajas": the current branch's cash registers from the cache, grouped by its sectors (in the
// sectors card's order, default sectors included); a register of a sector not among them is not
// listed. A register's pencil opens the cash register dialog; "Crear caja" opens it empty, and
// the dialog asks for the sector.
class CashRegistersCard final : public SettingsCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CashRegistersCard)

public:
    explicit CashRegistersCard(const SettingsCardContext &context, QWidget *parent = nullptr);
    ~CashRegistersCard() override;

    void refresh() override;

    QList<CashRegisterGroupWidget *> groups() const;
    CvButtonWidget *createButton() const { return m_create; }

private:
    using Groups = KeyedRowList<SectorsStruct, CashRegisterGroupWidget>;

    CvSession &m_session;
    std::unique_ptr<Groups> m_groups;
    CvButtonWidget *m_create;
};

#pragma once

#include "backend/schema/structs/sectors_struct.h"
#include "ui/shared/settings_card.h"

#include <memory>

class CvButtonWidget;
class CvSession;
class SetupRowWidget;
template <typename Record, typename Row> class KeyedRowList;

// "Sectores": the current branch's sectors from the cache, each with its description when it has
// one. A sector's pencil opens the sector dialog (and from there its table map); the counter,
// simple-sales and delivery sectors show the "Predeterminado" tag instead, since they can be
// neither changed nor deleted. "Crear sector" opens the dialog empty.
class SectorsCard final : public SettingsCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectorsCard)

public:
    explicit SectorsCard(const SettingsCardContext &context, QWidget *parent = nullptr);
    ~SectorsCard() override;

    void refresh() override;

    QList<SetupRowWidget *> rows() const;
    CvButtonWidget *createButton() const { return m_create; }

private:
    using Rows = KeyedRowList<SectorsStruct, SetupRowWidget>;

    CvSession &m_session;
    std::unique_ptr<Rows> m_rows;
    CvButtonWidget *m_create;
};

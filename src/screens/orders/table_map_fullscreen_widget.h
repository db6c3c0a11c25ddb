#pragma once

#include "kit/model/corvane_model.h"
#include "screens/orders/table_map_fullscreen_model.h"

#include <QCoroTask>
#include <QFrame>

class BrandWidget;
class CorvaneIconButton;
class CvSession;
class QLabel;
class TableMapWidget;

// One sector's table map filling the window: the sector's name (or "Editar Mapa de Mesas" in
// the layout editor) and a close button over the grid, never the list. In edit mode the grid is
// the editor of the sector's table layout.
class TableMapFullscrenWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TableMapFullscrenWidget)

public:
    TableMapFullscrenWidget(CvSession &session, QString sectorId, bool isEditing, QWidget *parent = nullptr);
    ~TableMapFullscrenWidget() override;

    // Shows the map over `parent`'s window and completes when it has closed. The map of the
    // orders page closes on a press outside it; the editor only through its close button.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent, QString sectorId, bool isEditing);

    QString title() const;
    bool showsBrand() const;
    TableMapWidget *map() const { return m_map; }
    CorvaneIconButton *closeButton() const { return m_close; }
    void refresh();

signals:
    void finished();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitWindow();

    CvSession &m_session;
    QString m_sectorId;
    bool m_isEditing;
    ModelHolder<TableMapFullscrenModel> m_model;
    QLabel *m_title;
    BrandWidget *m_brand;
    CorvaneIconButton *m_close;
    TableMapWidget *m_map;
    QWidget *m_watchedWindow = nullptr;
};

/*
 * Gives the full-screen view a separate map model, created with this model as its parent.
 */
#include "screens/orders/table_map_fullscreen_model.h"

#include "screens/orders/table_map_model.h"

TableMapFullscrenModel::TableMapFullscrenModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent), m_tableMapModel(new TableMapModel(session, this))
{
}

TableMapFullscrenModel::~TableMapFullscrenModel() = default;

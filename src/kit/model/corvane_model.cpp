/*
 * Hands the parent to QObject, which deletes the model with it.
 */
#include "kit/model/corvane_model.h"

CorvaneModel::CorvaneModel(QObject *parent) : QObject(parent) {}

CorvaneModel::~CorvaneModel() = default;

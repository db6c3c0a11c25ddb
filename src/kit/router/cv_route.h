#pragma once

#include "kit/nav/cv_parameters.h"

#include <QMap>
#include <QString>

#include <functional>

class QWidget;

// One named route: its path, whether it needs a signed-in user and how its page is built.
struct CvRoute {
    QString name;
    QString path;
    bool requiresSignIn = false;
    // Builds the page inside the given parent, where it will show: a page moved there after
    // it was built would have every widget styled a second time.
    std::function<QWidget *(const CvParameters &, QWidget *parent)> pageBuilder;
    // The page differs for signed-in and signed-out users and is built again when that flips.
    bool dependsOnSignIn = false;
    QMap<QString, CvAsyncParameter> asyncParameters = {};
};

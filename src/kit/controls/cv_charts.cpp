/*
 * Gives the application one shared charts module and passes loading, preloading and the loaded
 * check on to it.
 */
#include "kit/controls/cv_charts.h"

#include "kit/controls/cv_chart_factory.h"
#include "kit/controls/cv_module.h"
#include "kit/util/log_categories.h"

namespace {

CvModule<CvChartFactory> &module()
{
    // Built on the first call, then shared by all three functions.
    static CvModule<CvChartFactory> charts(QStringLiteral(VELMORA_CHARTS_MODULE_NAME),
                                           QStringLiteral(VELMORA_CHARTS_MODULE_PATH), lcUi());
    return charts;
}

} // namespace

CvChartFactory *CvCharts::factory()
{
    return module().factory();
}

void CvCharts::preload()
{
    module().preload();
}

bool CvCharts::isLoaded()
{
    return module().isLoaded();
}

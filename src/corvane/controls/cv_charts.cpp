/*
 * Gives access to a chart factory that lives in a separately loaded module. The request to preload
 * and the call for the factory share one function-local state, so the module is loaded at most
 * once and the outcome, found or not, is kept.
 */
#include "corvane/controls/cv_charts.h"

#include "corvane/controls/cv_chart_factory.h"
#include "corvane/controls/cv_module_loader.h"
#include "corvane/util/log_categories.h"

namespace {

struct Module {
    bool preloading = false;
    bool tried = false;
    CvChartFactory *factory = nullptr;
};

Module &module()
{
    static Module loaded;
    return loaded;
}

} // namespace

CvChartFactory *CvCharts::factory()
{
    Module &loaded = module();
    if (!loaded.tried) {
        // Set before the load, so a failed attempt is remembered too and later calls return null
        // without retrying.
        loaded.tried = true;
        loaded.factory = qobject_cast<CvChartFactory *>(CvModuleLoader::load(
            QStringLiteral(VELMORA_CHARTS_MODULE_NAME), QStringLiteral(VELMORA_CHARTS_MODULE_PATH), lcUi()));
    }
    return loaded.factory;
}

void CvCharts::preload()
{
    Module &loaded = module();
    if (loaded.preloading || loaded.tried)
        return;
    loaded.preloading = true;
    CvModuleLoader::preload(QStringLiteral(VELMORA_CHARTS_MODULE_NAME),
                            QStringLiteral(VELMORA_CHARTS_MODULE_PATH));
}

bool CvCharts::isLoaded()
{
    return module().factory != nullptr;
}

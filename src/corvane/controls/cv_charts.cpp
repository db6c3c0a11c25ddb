#include "corvane/controls/cv_charts.h"

#include "corvane/controls/cv_chart_factory.h"
#include "corvane/controls/cv_module_loader.h"
#include "corvane/util/log_categories.h"

namespace {

struct Module {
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
        loaded.tried = true;
        loaded.factory = qobject_cast<CvChartFactory *>(CvModuleLoader::load(
            QStringLiteral(VELMORA_CHARTS_MODULE_NAME), QStringLiteral(VELMORA_CHARTS_MODULE_PATH), lcUi()));
    }
    return loaded.factory;
}

bool CvCharts::isLoaded()
{
    return module().factory != nullptr;
}

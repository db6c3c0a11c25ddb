#include "test_main.h"

#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// The same main serves the areas that test widgets and those that test the core alone; the
// latter run without a GUI application, so nothing in them can reach a widget by accident.
#ifdef VELMORA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace velmora::test {

namespace {
struct Entry {
    const char *name;
    TestFactory factory;
};

std::vector<Entry> &registry()
{
    static std::vector<Entry> entries;
    return entries;
}
} // namespace

int registerTest(const char *name, TestFactory factory)
{
    registry().push_back({name, std::move(factory)});
    return static_cast<int>(registry().size());
}

} // namespace velmora::test

// Runs every registered test class. "-class Name" picks one class; the other arguments go to
// QTest unchanged (test function names, -v2, ...).
int main(int argc, char **argv)
{
#ifdef VELMORA_TEST_WIDGETS
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("VelmoraTests"));
    app.setApplicationName(QStringLiteral("velmora-tests"));

    // Nothing a test writes through the standard locations may reach the real user folders.
    QTemporaryDir home;
    QStandardPaths::setTestModeEnabled(true);
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toUtf8());

    // Every backend request is logged; in tests that is noise, and the tests that read the log
    // turn it back on for themselves.
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.api.info=false"));

    QStringList args = app.arguments();
    QString only;
    const int classIndex = args.indexOf(QStringLiteral("-class"));
    if (classIndex >= 0 && classIndex + 1 < args.size()) {
        only = args.at(classIndex + 1);
        args.remove(classIndex, 2);
    }

    int failures = 0;
    int ran = 0;
    for (const auto &entry : velmora::test::registry()) {
        if (!only.isEmpty() && only != QLatin1String(entry.name))
            continue;
        auto object = entry.factory();
        failures += QTest::qExec(object.get(), args);
        ++ran;
    }
    if (ran == 0) {
        std::fprintf(stderr, "no test class ran\n");
        return 1;
    }
    return failures;
}

// An executable that needs only what a first window does.
#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    return application.arguments().isEmpty() ? 1 : 0;
}

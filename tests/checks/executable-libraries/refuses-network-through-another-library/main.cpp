// An executable that needs the network stack through a library it needs, not by itself.
#include <QCoreApplication>

bool strictTransport();

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    return strictTransport() ? 1 : 0;
}

// An executable that needs the network stack before its first window.
#include <QCoreApplication>
#include <QNetworkAccessManager>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QNetworkAccessManager network;
    return network.isStrictTransportSecurityEnabled() ? 1 : 0;
}

// A library of the program's own that needs the network stack.
#include <QNetworkAccessManager>

bool strictTransport()
{
    QNetworkAccessManager network;
    return network.isStrictTransportSecurityEnabled();
}

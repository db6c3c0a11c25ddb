// An executable that needs the keychain and the encryption library before its first window.
#include <QCoreApplication>
#include <qt6keychain/keychain.h>
#include <sodium.h>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QKeychain::ReadPasswordJob job(QStringLiteral("velmora"));
    return sodium_init() < 0 || job.service().isEmpty() ? 1 : 0;
}

// The per-user lock is an flock on a file: the kernel drops it when the
// process ends, so a crashed copy never blocks the next start.
#include "SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QWidget>

#include "Controls.h"
#include "QtPeer.h"

namespace {

const QByteArray RestoreRequest = "restore\n";

// $XDG_RUNTIME_DIR when it is a folder, else /tmp/<name>-<uid>, made private.
std::string RuntimeFolder(const std::string& Name)
{
    if (const char* env = std::getenv("XDG_RUNTIME_DIR")) {
        struct stat st{};
        if (*env && stat(env, &st) == 0 && S_ISDIR(st.st_mode))
            return std::string(env) + "/";
    }
    const std::string dir = PrivateTempFolder(Name);
    return dir.empty() ? dir : dir + "/";
}

} // namespace

std::string PrivateTempFolder(const std::string& Name)
{
    const std::string dir = "/tmp/" + Name + "-" + std::to_string(getuid());
    mkdir(dir.c_str(), 0700);
    // A folder of that name made by someone else is not used: no lock there.
    struct stat st{};
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        return {};
    // Ours but open to others (an old umask): Qt would refuse it as a runtime folder.
    if ((st.st_mode & 0777) != 0700 && chmod(dir.c_str(), 0700) != 0)
        return {};
    return dir;
}

struct TSingleInstance::TImpl {
    QPointer<QLocalServer> Server;
    std::function<void()> OnRestore;
};

TSingleInstance::TSingleInstance(const std::string& Name)
    : FImpl(std::make_unique<TImpl>())
{
    const std::string dir = RuntimeFolder(Name);
    if (dir.empty())
        return;
    FLockPath = dir + Name + ".lock";
    FSocketPath = dir + Name + ".socket";
}

TSingleInstance::~TSingleInstance()
{
    delete FImpl->Server.data();
    if (FLockFd >= 0)
        close(FLockFd);   // the lock goes with the descriptor
}

TInstanceState TSingleInstance::Acquire()
{
    if (FLockFd >= 0)
        return isFirst;
    if (FLockPath.empty())
        return isFailed;
    const int fd = open(FLockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return isFailed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        close(fd);
        return err == EWOULDBLOCK ? isRunning : isFailed;
    }
    FLockFd = fd;
    return isFirst;
}

bool TSingleInstance::Listen(std::function<void()> OnRestore)
{
    if (FLockFd < 0 || !QCoreApplication::instance())
        return false;
    FImpl->OnRestore = std::move(OnRestore);
    if (FImpl->Server)
        return true;
    // Holding the lock, a socket file left behind by a copy that crashed is ours to remove.
    QLocalServer::removeServer(QString::fromStdString(FSocketPath));
    auto* server = new QLocalServer();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(QString::fromStdString(FSocketPath))) {
        delete server;
        return false;
    }
    FImpl->Server = server;
    TImpl* impl = FImpl.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [server, impl] {
        while (QLocalSocket* peer = server->nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [peer, impl] {
                // One request a line; anything else is ignored.
                while (peer->canReadLine()) {
                    if (peer->readLine(64) == RestoreRequest && impl->OnRestore)
                        impl->OnRestore();
                }
                if (peer->bytesAvailable() > 64)
                    peer->abort();
            });
        }
    });
    return true;
}

bool TSingleInstance::RequestRestore(int TimeoutMs)
{
    if (FSocketPath.empty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(FSocketPath));
    if (!socket.waitForConnected(TimeoutMs))
        return false;
    socket.write(RestoreRequest);
    const bool sent = socket.waitForBytesWritten(TimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(TimeoutMs);
    return sent;
}

void RestoreAndActivate(TWinControl* Form)
{
    QWidget* w = Form ? WindowWidgetOf(Form) : nullptr;
    if (!w)
        return;
    w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    w->show();
    w->raise();
    w->activateWindow();
}

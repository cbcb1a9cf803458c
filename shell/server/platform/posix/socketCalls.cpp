/*
 * Implements the server's socket calls with POSIX: setting up accepted and listening sockets,
 * non-blocking receive and send that report moved, closed, retry-later or failed, address lookup,
 * and poll-based waiting on many sockets at once. Errors are sorted by errno right after the
 * failing call, so transientError() must run before anything else can change errno.
 */
#include "server/platform/socketCalls.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace taktwerk::platform {

namespace {

int descriptor(NativeSocket socket) {
    return static_cast<int>(socket);
}

// An interrupted call counts as retry-later, the same as a socket with nothing ready.
bool transientError() {
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

} // namespace

void closeSocket(NativeSocket socket) {
    ::close(descriptor(socket));
}

void configureAccepted(NativeSocket socket) {
    int flags = fcntl(descriptor(socket), F_GETFL, 0);
    // Non-blocking, so a read on a silent socket returns Again instead of stalling the thread that
    // watches it.
    fcntl(descriptor(socket), F_SETFL, flags | O_NONBLOCK);
    int yes = 1;
    // Small answers leave at once instead of waiting to be merged with later data.
    setsockopt(descriptor(socket), IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

void configureListening(NativeSocket socket) {
    // The HTTP library's default also sets SO_REUSEPORT, which would let a second
    // process listen on the same port and receive part of the requests.
    int yes = 1;
    // SO_REUSEADDR alone still lets a restart bind a port left in TIME_WAIT.
    setsockopt(descriptor(socket), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

void widenAcceptQueue(NativeSocket listening) {
    // listen() on a listening socket only changes the length of its queue.
    ::listen(descriptor(listening), SOMAXCONN);
}

void stopSending(NativeSocket socket) {
    // Sends a FIN while the socket can still read, which is what closing softly relies on.
    shutdown(descriptor(socket), SHUT_WR);
}

TransferResult receiveSome(NativeSocket socket, char* buffer, std::size_t size) {
    ssize_t got = recv(descriptor(socket), buffer, size, 0);
    if (got > 0) {
        return {Transfer::Moved, static_cast<std::size_t>(got)};
    }
    // recv returning 0 means the peer closed its sending side.
    if (got == 0) {
        return {Transfer::Closed};
    }
    return {transientError() ? Transfer::Again : Transfer::Failed};
}

TransferResult sendSome(NativeSocket socket, const char* data, std::size_t size) {
    // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE,
    // which would end the process.
    ssize_t sent = send(descriptor(socket), data, size, MSG_NOSIGNAL);
    if (sent >= 0) {
        return {Transfer::Moved, static_cast<std::size_t>(sent)};
    }
    return {transientError() ? Transfer::Again : Transfer::Failed};
}

namespace {

void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    // Zeroed, so an unknown family yields an empty ip and leaves port unchanged.
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

} // namespace

void socketAddress(NativeSocket socket, SocketEnd end, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    int got = end == SocketEnd::Peer ? getpeername(descriptor(socket), generic, &length)
                                     : getsockname(descriptor(socket), generic, &length);
    // On failure, ip and port keep whatever the caller put in them.
    if (got == 0) {
        addressOf(address, ip, port);
    }
}

bool waitForSockets(std::vector<SocketWatch>& watched, int timeoutMs) {
    std::vector<pollfd> polled;
    polled.reserve(watched.size());
    for (const SocketWatch& watch : watched) {
        polled.push_back(
            pollfd{descriptor(watch.socket), static_cast<short>(watch.forWriting ? POLLOUT : POLLIN), 0});
    }
    int ready = poll(polled.data(), polled.size(), timeoutMs);
    for (std::size_t index = 0; index < watched.size(); ++index) {
        // On a timeout or an error no entry is marked ready.
        watched[index].ready = ready > 0 && polled[index].revents != 0;
    }
    // EINTR counts as success with nothing ready, so the caller simply waits again; any other poll
    // error returns false.
    return ready >= 0 || errno == EINTR;
}

} // namespace taktwerk::platform

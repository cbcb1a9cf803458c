/*
 * Implements the platform socket interface with Winsock 2. Calls convert the intptr-sized
 * NativeSocket back to a SOCKET through handle(). A failed recv or send is sorted by
 * transientError() into Again (would block, interrupted, in progress) or Failed. waitForSockets
 * builds a WSAPOLLFD array in the same order as the watch list, so results map back by index.
 */
#include "server/platform/socketCalls.h"

// winsock2.h must come before anything that includes windows.h.
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
// clang-format on
#include <climits>

namespace taktwerk::platform {

namespace {

SOCKET handle(NativeSocket socket) {
    return static_cast<SOCKET>(socket);
}

// WSAGetLastError is per thread and is overwritten by the next Winsock call, so this must run
// directly after the call that failed.
bool transientError() {
    int error = WSAGetLastError();
    return error == WSAEWOULDBLOCK || error == WSAEINTR || error == WSAEINPROGRESS;
}

} // namespace

void closeSocket(NativeSocket socket) {
    closesocket(handle(socket));
}

void configureAccepted(NativeSocket socket) {
    u_long nonBlocking = 1;
    ioctlsocket(handle(socket), FIONBIO, &nonBlocking);
    BOOL yes = TRUE;
    setsockopt(handle(socket), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&yes), sizeof yes);
}

void configureListening(NativeSocket socket) {
    // SO_REUSEADDR on Windows would let another program bind the same port and take
    // over connections; exclusive use keeps the port to this server.
    BOOL yes = TRUE;
    setsockopt(handle(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
               sizeof yes);
}

void widenAcceptQueue(NativeSocket listening) {
    ::listen(handle(listening), SOMAXCONN);
}

void stopSending(NativeSocket socket) {
    shutdown(handle(socket), SD_SEND);
}

TransferResult receiveSome(NativeSocket socket, char* buffer, std::size_t size) {
    // recv and send take an int length, so a larger size is clamped to INT_MAX. The call may then
    // move fewer bytes than asked, and the Moved count reports how many it did.
    int limited = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    int got = recv(handle(socket), buffer, limited, 0);
    if (got > 0) {
        return {Transfer::Moved, static_cast<std::size_t>(got)};
    }
    if (got == 0) {
        return {Transfer::Closed};
    }
    return {transientError() ? Transfer::Again : Transfer::Failed};
}

// Winsock raises no signal for a closed connection; a plain send does.
TransferResult sendSome(NativeSocket socket, const char* data, std::size_t size) {
    int limited = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    int sent = send(handle(socket), data, limited, 0);
    if (sent >= 0) {
        return {Transfer::Moved, static_cast<std::size_t>(sent)};
    }
    return {transientError() ? Transfer::Again : Transfer::Failed};
}

namespace {

void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    // For a family other than IPv4 or IPv6, text stays empty and port is not written.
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
    int length = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    int got = end == SocketEnd::Peer ? getpeername(handle(socket), generic, &length)
                                     : getsockname(handle(socket), generic, &length);
    // When the call fails, for example asking an unconnected socket for its peer, ip and port keep
    // their values.
    if (got == 0) {
        addressOf(address, ip, port);
    }
}

bool waitForSockets(std::vector<SocketWatch>& watched, int timeoutMs) {
    std::vector<WSAPOLLFD> polled;
    polled.reserve(watched.size());
    for (const SocketWatch& watch : watched) {
        // WSAPoll also sets POLLHUP or POLLERR in revents for a closed or failed connection,
        // whichever event was asked for, so ready covers those cases too.
        polled.push_back(WSAPOLLFD{handle(watch.socket),
                                   static_cast<SHORT>(watch.forWriting ? POLLWRNORM : POLLRDNORM), 0});
    }
    int ready = WSAPoll(polled.data(), static_cast<ULONG>(polled.size()), timeoutMs);
    for (std::size_t index = 0; index < watched.size(); ++index) {
        // revents is trusted only when WSAPoll counted ready sockets; on a timeout (0) or an
        // error, every watch reads false.
        watched[index].ready = ready > 0 && polled[index].revents != 0;
    }
    // A WSAEINTR failure returns true with nothing ready, exactly like a timeout, so the caller
    // just waits again.
    return ready != SOCKET_ERROR || WSAGetLastError() == WSAEINTR;
}

} // namespace taktwerk::platform

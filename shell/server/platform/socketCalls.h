// The socket calls of browser mode's server, behind one small interface so that the
// server's own code is the same everywhere; the build picks one implementation per
// platform (platform/posix/ with BSD sockets, platform/windows/ with Winsock 2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace taktwerk::platform {

// A socket: a file descriptor on POSIX, a SOCKET on Windows (both fit).
using NativeSocket = std::intptr_t;
inline constexpr NativeSocket NO_SOCKET = -1;

void closeSocket(NativeSocket socket);

// A connection just accepted: non-blocking, and answers leave at once (TCP_NODELAY;
// otherwise a reply written in two parts waits for the client's delayed
// acknowledgement, about 40 ms, on a kept-alive connection).
void configureAccepted(NativeSocket socket);

// The listening socket before it binds: the address may be taken again while old
// connections linger, but never shared with a second listener.
void configureListening(NativeSocket socket);

// After binding: lets the system queue as many new connections as it allows.
void widenAcceptQueue(NativeSocket listening);

// Nothing more is sent on the socket; the client sees the end of the answer.
void stopSending(NativeSocket socket);

enum class Transfer {
    Moved,  // `count` bytes were received or sent
    Closed, // receiving: the client closed its side
    Again,  // nothing moved now (would block, or interrupted): try again later
    Failed, // the connection is broken
};
struct TransferResult {
    Transfer outcome;
    std::size_t count = 0;
};

TransferResult receiveSome(NativeSocket socket, char* buffer, std::size_t size);
// Never raises a signal when the client has gone.
TransferResult sendSome(NativeSocket socket, const char* data, std::size_t size);

enum class SocketEnd { Local, Peer };
// The numeric address and port of one end of a connected socket; both are left as
// they are when the address is unknown.
void socketAddress(NativeSocket socket, SocketEnd end, std::string& ip, int& port);

struct SocketWatch {
    NativeSocket socket;
    bool forWriting = false; // else: waits for bytes to read (or the end)
    bool ready = false;      // set by waitForSockets: readable/writable, closed or failed
};

// Waits until at least one watched socket is ready or `timeoutMs` passed (-1: no
// limit). False only when waiting itself failed; an interruption counts as a
// timeout.
bool waitForSockets(std::vector<SocketWatch>& watched, int timeoutMs);

} // namespace taktwerk::platform

/*
 * Backs WakeSignal with one UDP socket bound to a system-chosen loopback port and connected to
 * that same address, so a datagram it sends comes back to itself. Both handles name this one
 * socket: raise() sends a one-byte datagram and drain() receives until none is pending.
 */
#include "server/platform/wakeSignal.h"

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
// clang-format on

namespace taktwerk::platform {

namespace {

// A UDP socket on 127.0.0.1, connected to its own address: it takes datagrams
// from itself only.
SOCKET selfConnectedSocket() {
    SOCKET udp = WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (udp == INVALID_SOCKET) {
        return INVALID_SOCKET;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    u_long nonBlocking = 1;
    // Binding to port 0 lets the system pick a port. getsockname reads the chosen port back into
    // address, and connect then targets it, so only the socket's own datagrams are accepted. The
    // steps must run in this order.
    if (bind(udp, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(udp, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        connect(udp, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ioctlsocket(udp, FIONBIO, &nonBlocking) != 0) {
        closesocket(udp);
        return INVALID_SOCKET;
    }
    return udp;
}

} // namespace

WakeSignal::WakeSignal() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data); // balanced in the destructor
    SOCKET udp = selfConnectedSocket();
    if (udp != INVALID_SOCKET) {
        m_receiving = m_sending = static_cast<NativeSocket>(udp);
    }
}

WakeSignal::~WakeSignal() {
    // m_receiving and m_sending hold the same socket, so it is closed only once.
    if (m_receiving != NO_SOCKET) {
        closesocket(static_cast<SOCKET>(m_receiving));
    }
    WSACleanup();
}

void WakeSignal::raise() {
    char byte = 1;
    send(static_cast<SOCKET>(m_sending), &byte, 1, 0);
}

void WakeSignal::drain() {
    char drained[64];
    while (recv(static_cast<SOCKET>(m_receiving), drained, sizeof drained, 0) > 0) {
    }
}

} // namespace taktwerk::platform

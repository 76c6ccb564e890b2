#include "platform/network/net_transport.h"

std::unique_ptr<NetTransport> CreateSocketTransport(const NetTransportLimits&) { return nullptr; }

const char* NetResultName(int32_t result) {
  switch (result) {
    case NET_OK: return "NET_OK";
    case NET_ERR_GENERIC: return "NET_ERR_GENERIC";
    case NET_ERR_CONNECTING: return "NET_ERR_CONNECTING";
    case NET_ERR_NO_PLAYER: return "NET_ERR_NO_PLAYER";
    case NET_ERR_INVALID: return "NET_ERR_INVALID";
    case NET_ERR_NO_CONNECTION: return "NET_ERR_NO_CONNECTION";
    case NET_ERR_PASSWORD: return "NET_ERR_PASSWORD";
    case NET_ERR_SESSION_FULL: return "NET_ERR_SESSION_FULL";
    case NET_ERR_TIMED_OUT: return "NET_ERR_TIMED_OUT";
    case NET_ERR_ADDRESS: return "NET_ERR_ADDRESS";
    case NET_ERR_TOO_LARGE: return "NET_ERR_TOO_LARGE";
    default: return "NET_ERR_UNKNOWN";
  }
}

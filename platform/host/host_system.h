// Which system the host is, for what the host tells its user where the two
// differ (the help's pages, drive letters and ends); nothing else asks.
#pragma once

namespace host {

enum class HostSystem { linux_host, windows_host };

#ifdef _WIN32
inline constexpr HostSystem kHostSystem = HostSystem::windows_host;
#else
inline constexpr HostSystem kHostSystem = HostSystem::linux_host;
#endif

}  // namespace host

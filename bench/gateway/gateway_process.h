#pragma once

#include <map>
#include <string>
#include <sys/types.h>

// A gateway of the bench's own, started fresh on a port the kernel picks and pointed at the
// running stand-in's database, so that its first requests after the start can be measured.
class GatewayProcess final
{
public:
    // status: the lines of the stand-in's status file (DB_CONNINFO, DATA_DIR, ANON_KEY).
    GatewayProcess(const std::string &binary, const std::map<std::string, std::string> &status);
    ~GatewayProcess(); // stops it (SIGTERM) and waits for it
    GatewayProcess(const GatewayProcess &) = delete;
    GatewayProcess &operator=(const GatewayProcess &) = delete;

    // The port it listens on, once it has bound it; 0 when it did not start.
    int port() const { return m_port; }
    pid_t pid() const { return m_pid; }
    std::string error() const { return m_error; }

private:
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_folder;
    std::string m_error;
};

/*
 * Runs a gateway as a child process for as long as the object lives. The constructor reads the
 * secrets, makes a temporary folder, forks, and polls a port file in that folder until the child
 * has written its port. A failure leaves a text in m_error rather than throwing a start error, and
 * the destructor still runs then, so it cleans up whatever was already made.
 */
#include "gateway_process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Splits at the first equals sign, so A=b=c gives A the value b=c. A file that cannot be opened
// gives an empty map.
std::map<std::string, std::string> keyValues(const std::string &path)
{
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

} // namespace

GatewayProcess::GatewayProcess(const std::string &binary, const std::map<std::string, std::string> &status)
{
    const auto secrets = keyValues(status.at("DATA_DIR") + "/secrets.env");
    if (secrets.count("JWT_SECRET") == 0) {
        m_error = "cannot read the stand-in's secrets (run as the owner of its folder)";
        return;
    }
    std::string conninfo = status.at("DB_CONNINFO");
    // Everything from user= onwards is replaced: dbname=x user=y becomes dbname=x
    // user=authenticator, and fields after user= are dropped.
    const auto user = conninfo.find("user=");
    if (user != std::string::npos)
        conninfo = conninfo.substr(0, user) + "user=authenticator";
    char folder[] = "/tmp/velmora-bench-gateway-XXXXXX";
    if (!::mkdtemp(folder)) {
        m_error = "cannot make a temporary folder";
        return;
    }
    m_folder = folder;
    const std::string portFile = m_folder + "/port";
    m_pid = ::fork();
    if (m_pid == 0) {
        ::setenv("VELMORA_JWT_SECRET", secrets.at("JWT_SECRET").c_str(), 1);
        ::setenv("VELMORA_ANON_KEY", secrets.at("ANON_KEY").c_str(), 1);
        ::setenv("VELMORA_DB_CONNINFO", conninfo.c_str(), 1);
        ::setenv("VELMORA_STORAGE_DIR", (m_folder + "/storage").c_str(), 1);
        ::unsetenv("VELMORA_STATEMENT_LOG");
        const std::string log = m_folder + "/gateway.log";
        if (std::FILE *out = std::freopen(log.c_str(), "w", stdout))
            (void)out;
        ::execl(binary.c_str(), binary.c_str(), "--port", "0", "--port-file", portFile.c_str(), nullptr);
        // Reached only when execl fails. _Exit skips the exit handlers and destructors the child
        // inherited from the bench.
        std::_Exit(127);
    }
    // 300 tries with 10 ms sleeps allow about three seconds.
    for (int attempt = 0; attempt < 300 && m_port == 0; ++attempt) {
        std::ifstream in(portFile);
        if (!(in >> m_port))
            m_port = 0;
        if (m_port == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // Already reaped, so the destructor must not signal or wait for this pid.
            m_pid = -1;
            m_error = "the gateway ended at its start (" + binary + ")";
            return;
        }
    }
    if (m_port == 0)
        m_error = "the gateway did not bind a port";
}

GatewayProcess::~GatewayProcess()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    if (!m_folder.empty()) {
        // The error_code overload reports failure without throwing out of a destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
}

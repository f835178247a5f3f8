/*
 * Runs a server program as a child process on a loopback port and talks to it over plain HTTP.
 * Start picks a port, spawns the program with that port written into its arguments, and polls by
 * connecting until something accepts. Get and Fetch then open a new connection for each request.
 * The process id and port are the shared state: a process id of -1 means there is no child to stop
 * or wait for. The free functions below build command lines and configuration for particular
 * servers on top of Start.
 */
#include "local_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

extern char** environ;

namespace {

sockaddr_in Loopback(int port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port the system had free a moment ago.
int FreePort()
{
    // Binding to port 0 lets the system choose, and getsockname tells which port it chose. The
    // socket is closed before returning so that the server can bind the port itself; -1 means that
    // no port was found.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// Whether the child ended within `tenths` tenths of a second.
bool Reaped(pid_t pid, int tenths)
{
    for (int tries = 0; tries < tenths; ++tries) {
        // A match also collects the child's exit status, so after true the process id must not be
        // signalled or waited for again.
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return true;
        usleep(100000);
    }
    return false;
}

}  // namespace

LocalServer::~LocalServer() { Stop(); }

void LocalServer::Stop()
{
    // Besides making a second call harmless, this keeps -1 from reaching kill, where it would
    // address every process the user may signal.
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    // A Prometheus server writes its storage out before it ends.
    if (!Reaped(pid_, 150)) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

bool LocalServer::Start(const std::vector<std::string>& args, const std::string& log)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = FreePort();
        if (port_ > 0 && Spawn(args, log) && WaitUntilListening())
            return true;
        // Ends a child that runs but never listened, before the next attempt overwrites its
        // process id.
        Stop();
    }
    return false;
}

// The arguments are taken by value: the port is written into the copy, and Start keeps its
// "{port}" text for another attempt with another port.
bool LocalServer::Spawn(std::vector<std::string> args, const std::string& log)
{
    for (std::string& arg : args) {
        size_t at = arg.find("{port}");
        if (at != std::string::npos)
            arg.replace(at, 6, std::to_string(port_));
    }
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which must stay unchanged until the spawn.
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Must follow the opening of descriptor 1, so that standard error joins the log.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    int spawned = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        pid_ = -1;
    return spawned == 0;
}

// At most twenty seconds, for a loaded machine; false when it ended.
bool LocalServer::WaitUntilListening()
{
    for (int tries = 0; tries < 400; ++tries) {
        int fd = Connect();
        if (fd >= 0) {
            close(fd);
            return true;
        }
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            // The child is already reaped, so Stop must not signal an id the system may reuse.
            pid_ = -1;
            return false;
        }
        usleep(50000);
    }
    return false;
}

int LocalServer::Connect() const
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // A server that accepts but never answers fails the read, not the test run.
    timeval limit = {10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in address = Loopback(port_);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    close(fd);
    return -1;
}

std::string LocalServer::Get(const std::string& target) const
{
    std::string answer = Fetch(target);
    size_t body = answer.find("\r\n\r\n");
    // In "HTTP/1.0 200 OK" the version fills positions 5 to 7, so " 200 " starts at 8.
    bool ok = answer.compare(0, 5, "HTTP/") == 0 && answer.compare(8, 5, " 200 ") == 0;
    if (!ok || body == std::string::npos)
        return "";
    return answer.substr(body + 4);
}

std::string LocalServer::Fetch(const std::string& target) const
{
    int fd = Connect();
    if (fd < 0)
        return "";
    std::string request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    std::string answer;
    if (write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
        char buffer[65536];
        ssize_t got = read(fd, buffer, sizeof buffer);
        // The end of the answer is the server closing the connection; a read that times out also
        // ends the loop, keeping what came so far.
        while (got > 0) {
            answer.append(buffer, got);
            got = read(fd, buffer, sizeof buffer);
        }
    }
    close(fd);
    return answer;
}

bool StartNodeExporter(LocalServer* server, const std::string& folder, const std::string& log)
{
    return server->Start({"prometheus-node-exporter", "--web.listen-address=127.0.0.1:{port}",
                          "--collector.disable-defaults", "--collector.textfile",
                          "--collector.textfile.directory=" + folder},
                         log);
}

bool StartPrometheus(LocalServer* server, const std::string& folder, const std::string& ruleFile, int targetPort,
                     const std::string& log, const std::string& metricsPath)
{
    std::string config = folder + "/prometheus.yml";
    // The stream is a temporary, so the file is flushed and closed before the server starts.
    std::ofstream(config) << "global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                          << "rule_files:\n  - " << ruleFile << "\n"
                          << "scrape_configs:\n  - job_name: node\n    metrics_path: " << metricsPath << "\n"
                          << "    static_configs:\n"
                          << "      - targets: ['127.0.0.1:" << targetPort << "']\n";
    if (!server->Start({"prometheus", "--config.file=" + config, "--storage.tsdb.path=" + folder + "/data",
                        "--web.listen-address=127.0.0.1:{port}"},
                       log))
        return false;
    // It listens before it has read its storage and rules.
    for (int tries = 0; tries < 300; ++tries) {
        if (!server->Get("/-/ready").empty())
            return true;
        usleep(100000);
    }
    return false;
}

bool StartWebServer(LocalServer* server, const std::string& root, const std::string& log)
{
    // With -f the server stays in the foreground, so the spawned process remains the one to stop.
    return server->Start({"busybox", "httpd", "-f", "-p", "127.0.0.1:{port}", "-h", root}, log);
}

std::string UrlEncoded(const std::string& text)
{
    std::string encoded;
    // Unsigned, so that a byte such as 0xC3 prints as %C3 rather than as a sign-extended number.
    for (unsigned char c : text) {
        char escaped[4];
        snprintf(escaped, sizeof escaped, "%%%02X", c);
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~';
        if (plain)
            encoded += static_cast<char>(c);
        else
            encoded += escaped;
    }
    return encoded;
}

// Servers that a test runs itself: a program listening on a free port of
// 127.0.0.1, its output in a log file, stopped when the test ends however
// it ends. The node exporter and the Prometheus server are started through
// it with the options the tests need.
#ifndef KELVORN_TESTS_E2E_LOCAL_SERVER_H
#define KELVORN_TESTS_E2E_LOCAL_SERVER_H

#include <sys/types.h>

#include <string>
#include <vector>

class LocalServer {
public:
    LocalServer() = default;
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;
    // Stops the program (SIGTERM, then SIGKILL if it lingers) and waits for it.
    ~LocalServer();

    // Runs `args`, in which every "{port}" stands for the port picked, with
    // standard output and error appended to `log`, and waits until it
    // listens; a port that another process took in between gets another try.
    bool Start(const std::vector<std::string>& args, const std::string& log);
    // GET `target` over HTTP/1.0: the body of a 200 answer, else "".
    std::string Get(const std::string& target) const;
    // The same, the whole answer: status line, header and body.
    std::string Fetch(const std::string& target) const;
    int Port() const { return port_; }
    void Stop();

private:
    bool Spawn(std::vector<std::string> args, const std::string& log);
    bool WaitUntilListening();
    int Connect() const;

    pid_t pid_ = -1;
    int port_ = -1;
};

// node_exporter with the text-file collector alone, reading `folder`.
bool StartNodeExporter(LocalServer* server, const std::string& folder, const std::string& log);

// A Prometheus server with its storage in `folder`, evaluating the rules of
// `ruleFile` and scraping `metricsPath` at `targetPort` (a node exporter's,
// or a web server's CGI program) every second, as the job "node"; true
// once it says it is ready.
bool StartPrometheus(LocalServer* server, const std::string& folder, const std::string& ruleFile, int targetPort,
                     const std::string& log, const std::string& metricsPath = "/metrics");

// BusyBox's web server, as routers run it, serving `root` (CGI programs in
// its cgi-bin folder).
bool StartWebServer(LocalServer* server, const std::string& root, const std::string& log);

// `text` with every byte but letters, digits and "-_.~" as %XX, for a query
// string.
std::string UrlEncoded(const std::string& text);

#endif

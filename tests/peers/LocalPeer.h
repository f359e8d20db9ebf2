#ifndef TESTS_PEERS_LOCALPEER_H
#define TESTS_PEERS_LOCALPEER_H

// A peer process on 127.0.0.1 that a test starts (one of the scripts beside this file, run by the
// system's Python) and stops again. The script prints its port first.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace peers {

inline std::string peerScript(const char* name) {
#ifdef WM_PEERS_DIR
    return std::string(WM_PEERS_DIR) + "/" + name;
#else
    // Tests run from the tests/ folder.
    return (std::filesystem::current_path() / "peers" / name).string();
#endif
}

class LocalPeer {
public:
    LocalPeer(const char* script, const std::vector<std::string>& args = {}) {
        int out[2];
        if (pipe(out) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            std::vector<std::string> all{"/usr/bin/python3", peerScript(script)};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        FILE* in = fdopen(out[0], "r");
        if (in) {
            char line[64] = {0};
            if (fgets(line, sizeof line, in))
                m_port = std::atoi(line);
            fclose(in);
        }
    }
    ~LocalPeer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    LocalPeer(const LocalPeer&) = delete;
    LocalPeer& operator=(const LocalPeer&) = delete;

    // 0 when the peer did not start.
    int port() const { return m_port; }
    std::string url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

// A self-signed certificate and key for 127.0.0.1, made with the openssl tool in dir.
inline bool makeSelfSignedCertificate(const std::string& dir, std::string* cert, std::string* key) {
    *cert = dir + "/cert.pem";
    *key = dir + "/key.pem";
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" + *key +
        "' -out '" + *cert + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

} // namespace peers

#endif

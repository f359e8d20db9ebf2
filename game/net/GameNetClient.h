#ifndef GAME_NET_GAMENETCLIENT_H
#define GAME_NET_GAMENETCLIENT_H

#include <cstdint>
#include <string>

class CLuaOBuff;
class INetScriptHost;

// The game server connection as scripts see it: connection state, the event mode that picks which
// global script functions get the events, and dispatch of received messages by main id. Main
// thread only.
class GameNetClient {
public:
    static constexpr int kExtendedMainId = 10000; // this id and above go to the extended function

    static GameNetClient* getInstance();
    // The singleton when it exists; never creates it.
    static GameNetClient* peekInstance();
    static void destroy();

    // Script methods.
    void setFlag(int mode);
    void connectServer(const char* host, int port);
    // True when the sender took the message; false when it refused it, when nothing could take
    // it, or (mode 2 and above) while disconnected.
    bool sendData(const CLuaOBuff* buffer);
    void closesocket();
    bool didConnected() const { return m_connected; }

    // Events, from the client manager's drain.
    void onConnectOK();
    void onConnectError(int code);
    void onClosed();
    void onReceived(const uint8_t* data, uint32_t length);

    // Where events go; null restores the script host's bridge.
    void setScriptHost(INetScriptHost* host);
    INetScriptHost* getScriptHost() const { return m_pScriptHost; }

    int getFlag() const { return m_mode; }
    const std::string& getHost() const { return m_host; }
    uint16_t getPort() const { return m_port; }
    bool isCloseNoticePending() const { return m_closeNoticePending; }

private:
    GameNetClient();
    void call(const char* name);
    void call(const char* name, int64_t number);
    int handOver(const CLuaOBuff* buffer);

    bool m_closeNoticePending;
    int m_mode;
    std::string m_host;
    uint16_t m_port;
    bool m_connected;
    INetScriptHost* m_pScriptHost;
};

#endif

#ifndef GAME_NET_CBASENET_H
#define GAME_NET_CBASENET_H

#include <cstdint>

class CGameRunNet;

class IBaseNet {
public:
    virtual void Release() = 0;
    virtual int Connect(const char* host, uint16_t port) = 0;
    virtual int Reserved() = 0;

protected:
    virtual ~IBaseNet() = default;
};

// Creates the game's sink and its socket, and forwards connect requests to that socket.
class CBaseNet : public IBaseNet {
public:
    CBaseNet() = default;

    // Needs the client global: creates the sink, the socket for it, and hands the socket over.
    bool Init();
    // Frees the sink, then itself.
    void Release() override;
    // The socket's Connect; 0 without a client global or a socket.
    int Connect(const char* host, uint16_t port) override;
    int Reserved() override { return 0; }

    CGameRunNet* GetSink() const { return m_pSink; }

private:
    ~CBaseNet() override;

    CGameRunNet* m_pSink = nullptr;
};

#endif

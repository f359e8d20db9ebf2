"""A local WebSocket echo peer for the network tests. Prints its port on the first line of stdout.

Every message comes back as it came (text as text, binary as binary), except these text commands:
  "fragments:N:SIZE"  a text message of N fragments of SIZE characters each
  "big:N"             one binary message of N bytes (byte i is i % 251)
  "three"             three text messages "one", "two", "three" at once
  "close"             the peer closes the connection
  "protocols"         the Sec-WebSocket-Protocol header the client sent, "(none)" without one
  "count:N"           the next N messages are not echoed; then the peer sends "counted"
"""
import asyncio
import sys

import websockets


PATTERN = bytes(range(251))
PATTERNS = {}


def pattern(size):
    # Made once per size, so that a peer asked for the same message again only sends it.
    if size not in PATTERNS:
        PATTERNS.clear()
        PATTERNS[size] = (PATTERN * (size // len(PATTERN) + 1))[:size]
    return PATTERNS[size]


async def serve(ws, path=None):
    counting = 0
    try:
        async for message in ws:
            if counting:
                counting -= 1
                if not counting:
                    await ws.send("counted")
            elif isinstance(message, str) and message.startswith("count:"):
                counting = int(message[6:])
            elif isinstance(message, str) and message.startswith("fragments:"):
                _, count, size = message.split(":")
                parts = [chr(ord("a") + i % 26) * int(size) for i in range(int(count))]
                await ws.send(iter(parts))
            elif isinstance(message, str) and message.startswith("big:"):
                size = int(message[4:])
                await ws.send(pattern(size))
            elif message == "three":
                for text in ("one", "two", "three"):
                    await ws.send(text)
            elif message == "protocols":
                await ws.send(ws.request_headers.get("Sec-WebSocket-Protocol", "(none)"))
            elif message == "close":
                await ws.close()
                return
            else:
                await ws.send(message)
    except websockets.ConnectionClosed:
        pass


async def main():
    protocols = sys.argv[1:] or None
    async with websockets.serve(serve, "127.0.0.1", 0, subprotocols=protocols, max_size=None,
                                compression=None) as server:
        port = next(iter(server.sockets)).getsockname()[1]
        print(port, flush=True)
        await asyncio.Future()


asyncio.run(main())

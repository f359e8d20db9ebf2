#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LuaWebSocket.h"
#include "support/lua_host_fixture.h"

using namespace engine;
using engine::extension::WsFrameData;

namespace {

class LuaWebSocketTest : public scripting_test::LuaHostTest {
protected:
    // Hands the socket a message as its worker would, and what the script's handler made of it.
    std::string deliver(LuaWebSocket& socket, std::vector<char> bytes, bool binary) {
        WsFrameData frame;
        frame.bytes = bytes.data();
        frame.len = static_cast<int>(bytes.size());
        frame.isBinary = binary;
        EXPECT_EQ(run("got = nil"), "");
        socket.onSocketMessage(&socket, frame);
        return globalString("got");
    }

    int functionReferences() {
        EXPECT_EQ(run("local n = 0 for _ in pairs(debug.getregistry().toluafix_refid_function_mapping) do "
                      "n = n + 1 end refs = n"),
                  "");
        return static_cast<int>(globalNumber("refs"));
    }
};

// The socket is never started: its messages come straight from the test.
TEST_F(LuaWebSocketTest, MessagesReachTheHandlerWholeAndOversizedBinaryDoesNot) {
    const int before = functionReferences();
    {
        LuaWebSocket socket;
        socket.registerScriptHandler(ref("function(m) got = type(m) == 'table' and '{' .. "
                                         "table.concat(m, ',') .. '}' or m end"),
                                     LuaWebSocket::kMessage);
        EXPECT_EQ(deliver(socket, {'a', '\0', 'b'}, false), std::string("a\0b", 3));
        EXPECT_EQ(deliver(socket, {'\0', '\xff', 'A'}, true), "{0,255,65}");
        std::vector<char> large(static_cast<size_t>(LuaWebSocket::kMaxScriptBinaryLength) + 1, 'x');
        EXPECT_EQ(deliver(socket, large, true), "<nil>");
        EXPECT_EQ(functionReferences(), before + 1);
    }
    // The destroyed socket released its handler.
    EXPECT_EQ(functionReferences(), before);
}

} // namespace

// The packet reader that scripts use on each message: a sequence of typed reads over the bytes.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "net/CLuaBitSet.h"
#include "net/CLuaBuffArray.h"
#include "net/CLuaIBuff.h"

// Splits the input into a list of read codes and a message, then performs one read per code on a
// single CLuaIBuff, so each read starts where the previous one left the position. Numbers read are
// discarded. The check after each step is that the position has not moved back or passed
// allLength(), while returned strings, sets and arrays are touched up to their last element.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The first byte counts the read codes that follow; the rest is the message.
    const size_t codes = data[0] % 32;
    // With data[0] = 35 there are 3 codes, so 4 bytes are required; exactly 4 leave a message of 0
    // bytes.
    if (size < 1 + codes)
        return 0;
    const uint8_t* ops = data + 1;
    CLuaIBuff reader(data + 1 + codes, static_cast<int>(size - 1 - codes));
    for (size_t i = 0; i < codes; ++i) {
        const int before = reader.getPosition();
        switch (ops[i] % 15) {
        case 0:
            reader.inputChar();
            break;
        case 1:
            reader.inputByte();
            break;
        case 2:
            reader.inputShort();
            break;
        case 3:
            reader.inputUShort();
            break;
        case 4:
            reader.inputInt();
            break;
        case 5:
            reader.inputUInt();
            break;
        case 6:
            reader.inputInt64();
            break;
        case 7:
            reader.inputUInt64();
            break;
        case 8:
            if (const char* text = reader.inputString())
                (void)std::strlen(text);
            break;
        case 9:
            if (const char* text = reader.inputPop())
                (void)std::strlen(text);
            break;
        case 10: {
            std::unique_ptr<CLuaBitSet> set(reader.inputLuaBitSet());
            if (set && set->bitCount() > 0)
                set->at(set->bitCount() - 1);
            break;
        }
        case 11: {
            std::unique_ptr<CLuaBuffArray> array(reader.inputLuaBuffArray());
            if (array && array->size() > 0)
                array->at(array->size() - 1);
            break;
        }
        case 12: {
            // The quotient of the same code is the argument: 42 selects case 12 and passes 2. It
            // ranges from 0 to 16.
            std::unique_ptr<CLuaBuffArray> array(reader.inputLuaBuffArrayEx(ops[i] / 15));
            if (array && array->size() > 0)
                array->at(array->size() - 1);
            break;
        }
        case 13: {
            char out[16];
            // The remainder by 17 is at most 16, the size of out. Code 28 lands here and asks for
            // 11 bytes.
            reader.readBytes(out, ops[i] % 17);
            break;
        }
        default:
            (void)reader.data();
            (void)reader.size();
            break;
        }
        if (reader.getPosition() < before || reader.getPosition() > reader.allLength())
            std::abort();
    }
    return 0;
}

/*
 * Builds TMX documents as strings from the inside out: tile ids become bytes, then optionally a
 * compressed stream, then base64, or else CSV text, inside a data element that a layer wraps and a
 * map encloses next to its tilesets. The pieces are plain strings joined with +, and nothing is
 * kept between calls. Names, attributes and inner markup are inserted unescaped, so callers pass
 * text that is already valid XML and begin extra attributes with a space.
 */
#ifndef TESTS_ENGINE_TILEMAP_PARALLAX_NODES_TMX_TEST_SUPPORT_H
#define TESTS_ENGINE_TILEMAP_PARALLAX_NODES_TMX_TEST_SUPPORT_H

// Writers for the tile-map fixtures the tests make themselves: TMX text with layers in every encoding,
// tilesets and the tile images they name.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "cocoa/CCGeometry.h"
#include "support/texture_test_support.h"

namespace tmxtest {

// Geometry as text, so that failed comparisons show the values.
inline std::string num(float v) {
    // %g drops trailing zeros, so 640.0f becomes "640", and it keeps six significant digits, so
    // floats that differ only beyond that compare equal as text.
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return b;
}
inline std::string str(const engine::CCPoint& p) {
    return "(" + num(p.x) + ", " + num(p.y) + ")";
}
inline std::string str(const engine::CCSize& s) {
    return num(s.width) + "x" + num(s.height);
}
inline std::string str(const engine::CCRect& r) {
    return str(r.origin) + " " + str(r.size);
}

// Packs three bytes into a 24-bit number and writes it as four 6-bit indices into the alphabet.
// The single byte 0x01 becomes 0x010000, whose top two indices are 0 and 16, giving "AQ==".
inline std::string base64(const std::string& bytes) {
    static const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Adding to i instead of subtracting from size() keeps the unsigned test right for inputs
    // shorter than three bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // Without the uint8_t casts a negative char would sign-extend and overwrite the bits of
        // its neighbours.
        const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    // One or two bytes may be left over; padding brings the last group to four characters. Empty
    // input skips both branches and gives an empty string.
    if (i + 1 == bytes.size()) {
        const uint32_t v = uint8_t(bytes[i]) << 16;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += "=";
    }
    return out;
}

// Tile ids as 32-bit little-endian words.
inline std::string words(const std::vector<uint32_t>& gids) {
    std::string out;
    for (uint32_t g : gids) {
        // Shifting gives the same bytes on a host of either byte order: id 258 (0x102) becomes 2,
        // 1, 0, 0.
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((g >> (8 * i)) & 0xFF));
    }
    return out;
}

// A zlib (or, with gzipHeader, gzip) stream of the bytes.
inline std::string deflated(const std::string& data, bool gzipHeader) {
    if (gzipHeader)
        return texturetest::gzip(data);
    // size goes in as the capacity of the buffer and comes back as the number of bytes written.
    // compressBound gives the worst case, so the stream fits, and the resize cuts off the unused
    // tail.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

enum class Encoding { CSV, Base64, Gzip, Zlib };

// The <data> element of a layer in the given encoding.
inline std::string data(const std::vector<uint32_t>& gids, Encoding encoding) {
    switch (encoding) {
    case Encoding::CSV: {
        std::string text;
        // Each id stands on its own line, with a comma before every id but the first: {1, 2} gives
        // "\n1,\n2".
        for (size_t i = 0; i < gids.size(); ++i)
            text += (i ? ",\n" : "\n") + std::to_string(gids[i]);
        return "<data encoding=\"csv\">" + text + "\n</data>";
    }
    case Encoding::Base64:
        return "<data encoding=\"base64\">\n   " + base64(words(gids)) + "\n</data>";
    case Encoding::Gzip:
        return "<data encoding=\"base64\" compression=\"gzip\">" + base64(deflated(words(gids), true)) +
               "</data>";
    case Encoding::Zlib:
        return "<data encoding=\"base64\" compression=\"zlib\">" + base64(deflated(words(gids), false)) +
               "</data>";
    }
    // Each enumerator has returned by now; this serves a value cast in from outside the enum.
    return "";
}

// The width and height are written as given and not compared with the data, so a test can declare
// a size its ids do not fill. inner lands before the data element, where a layer's properties go.
inline std::string layer(const std::string& name, int w, int h, const std::string& dataElement,
                         const std::string& extraAttributes = "", const std::string& inner = "") {
    return "<layer name=\"" + name + "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\"" + extraAttributes + ">" + inner + dataElement + "</layer>\n";
}

// Encodes the ids itself but passes no inner markup; a layer with properties needs the overload
// above together with data().
inline std::string layer(const std::string& name, int w, int h, const std::vector<uint32_t>& gids,
                         Encoding encoding = Encoding::Base64, const std::string& extraAttributes = "") {
    return layer(name, w, h, data(gids, encoding), extraAttributes);
}

// An inline tileset of tw x th tiles cut from the named image.
inline std::string tileset(const std::string& name, unsigned int firstGid, int tw, int th,
                           const std::string& image, const std::string& extraAttributes = "",
                           const std::string& inner = "") {
    return "<tileset name=\"" + name + "\" firstgid=\"" + std::to_string(firstGid) + "\" tilewidth=\"" +
           std::to_string(tw) + "\" tileheight=\"" + std::to_string(th) + "\"" + extraAttributes + ">" +
           "<image source=\"" + image + "\"/>" + inner + "</tileset>\n";
}

// w and h count tiles, while tw and th are the pixel size of one tile.
inline std::string map(const std::string& orientation, int w, int h, int tw, int th,
                       const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"" + orientation +
           "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" tilewidth=\"" +
           std::to_string(tw) + "\" tileheight=\"" + std::to_string(th) + "\">\n" + body + "</map>\n";
}

} // namespace tmxtest

#endif

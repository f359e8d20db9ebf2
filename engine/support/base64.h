#ifndef ENGINE_SUPPORT_BASE64_H
#define ENGINE_SUPPORT_BASE64_H

#include <cstddef>
#include <string>

namespace engine {

// The base64 text of the bytes, padded with "=".
std::string base64Encode(const unsigned char* in, size_t inLength);

// Decodes base64 text into a new buffer (freed by the caller with delete[]). Characters outside the
// alphabet are skipped and "=" ends the text. Returns the decoded length; on a decoding error (a single
// dangling digit before "=") or when the buffer cannot be allocated, stores null and returns 0.
unsigned int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

// Decodes into a caller buffer of at least base64DecodedCapacity(inLength) bytes. Always stores the
// decoded length; returns the number of errors (0 or 1).
int base64DecodeInto(const unsigned char* in, unsigned int inLength, unsigned char* out,
                     unsigned int* outLength);

// Room needed for decoding inLength bytes of text: floor(inLength * 3 / 4) + 1, in integers.
unsigned long base64DecodedCapacity(unsigned int inLength);

} // namespace engine

#endif

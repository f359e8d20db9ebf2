#ifndef ENGINE_SUPPORT_CCUTF8_H
#define ENGINE_SUPPORT_CCUTF8_H

#include <cstddef>
#include <vector>

namespace engine {

// Number of 16-bit units before the first 0 (0 for null).
int ccUTF16Length(const unsigned short* str);

// Number of UTF-8 characters: up to the terminating zero byte when max is negative, otherwise the
// characters that start before max bytes and end at or before it. A sequence cut by a zero byte
// counts as one character and ends the text.
long ccUTF8Length(const char* p, int max);

// The largest byte count of at most max that does not end inside a character of the text (length
// bytes): a cut that would split a character moves back to its lead byte.
size_t ccUTF8CutPoint(const char* text, size_t length, size_t max);

// Byte count of the first count characters of the text (length bytes); all of it when it holds fewer.
size_t ccUTF8PrefixLength(const char* text, size_t length, size_t count);

// New zero-terminated array of one 16-bit unit per character (low 16 bits of the code point; 0xFFFF for
// a malformed sequence), freed by the caller with delete[]. length -1 reads up to the zero byte.
unsigned short* ccUTF8ToUTF16(const char* str, int length, int* rUtf16Size = nullptr);

std::vector<unsigned short> ccUTF16ToVector(const unsigned short* str);

bool ccIsUnicodeSpace(unsigned short ch);

// Index of the last element that differs from c, or -1.
int ccUTF16FindLastNotChar(const std::vector<unsigned short>& str, unsigned short c);

// Removes the trailing run of white space, if any.
void ccUTF16TrimTrailingSpace(std::vector<unsigned short>& str);

} // namespace engine

#endif

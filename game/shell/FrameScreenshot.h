#ifndef GAME_SHELL_FRAMESCREENSHOT_H
#define GAME_SHELL_FRAMESCREENSHOT_H

#include <string>
#include <vector>

// Saves a frame read back from GL (RGBA, bottom row first, width x height pixels) as a PNG with alpha,
// top row first. False when the pixels do not match the size or the file cannot be written.
bool saveFrameAsPNG(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height);

#endif

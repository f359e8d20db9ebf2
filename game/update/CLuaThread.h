#ifndef GAME_UPDATE_CLUATHREAD_H
#define GAME_UPDATE_CLUATHREAD_H

// Runs the global script function of that name (at most 255 characters are used) with no arguments
// on a worker thread while the caller waits for it. Script code never runs on two threads at once.
// 1 once the function has been run, 0 for a null or empty name or when no thread can be started.
int RunLuaThread(const char* name);

#endif

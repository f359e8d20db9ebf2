#ifndef GAME_GLUE_SHARESDKTOLUA_H
#define GAME_GLUE_SHARESDKTOLUA_H

// What scripts see as the class "ShareSdkToLua": shares text, an image and a link to a social target
// through the installed sharing service and reports the result to the global script function
// "ShareSystem_ShareResult" (1 success, 2 failure). Main thread only.
class ShareSdkToLua {
public:
    static ShareSdkToLua* getSingleton();
    static void destroy();

    // Null texts count as empty.
    void SendShareInfo(int target, const char* content, const char* image, const char* title,
                       const char* url);

    // The sharing service's result handler.
    static void onShareResult(int state);

private:
    ShareSdkToLua() = default;
};

#endif

#ifndef BENCH_DIRECTOR_VIEW_H
#define BENCH_DIRECTOR_VIEW_H

// The headless view of the platform layer (EGL + OpenGL ES 2.0 on llvmpipe) and a director drawing through
// it with a 2D projection of one unit per pixel; opened on the first call of a program and kept, made
// current on every call.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCSDLView.h"

inline engine::CCSDLView* benchDirectorView(int width, int height, const char* title) {
    static std::unique_ptr<engine::CCSDLView> holder;
    if (!holder) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::CCSDLViewConfig config;
        config.width = width;
        config.height = height;
        config.headless = true;
        config.title = title;
        std::string error;
        holder.reset(engine::CCSDLView::create(config, &error));
        if (!holder) {
            std::fprintf(stderr, "cannot open the headless GL view: %s\n", error.c_str());
            std::abort();
        }
        engine::CCEGLView* glView = engine::CCEGLView::sharedOpenGLView();
        glView->updateFrameSizeFromView();
        glView->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height),
                                        engine::kResolutionExactFit);
        engine::CCDirector* director = engine::CCDirector::sharedDirector();
        director->setOpenGLView(glView);
        director->setProjection(engine::kCCDirectorProjection2D);
        director->setGLDefaultValues();
    }
    holder->makeCurrent();
    return holder.get();
}

#endif

// The windowed host on SDL's dummy display: frames shown as presented, mouse and keys turned into
// the device's input in screen pixels.
#include "gfx/colors.h"

#include "screen/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace pocket::screen {
namespace {

class SdlHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        host_ = SdlHost::open(240, 320, 2, "test", error);
        ASSERT_TRUE(host_) << error;
    }
    void push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }
    std::unique_ptr<SdlHost> host_;
};

TEST_F(SdlHostTest, PresentedFrameIsReadBack) {
    host_->beginFrame().fill(gfx::colors::kNavy);
    host_->endFrame();
    host_->present();
    EXPECT_EQ(host_->readPixels().pixel(239, 319), gfx::colors::kNavy);
}

TEST_F(SdlHostTest, MouseIsThePenInScreenPixels) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 101; // window pixels, twice the screen's
    down.button.y = 41;
    push(down);
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    up.button.x = 2000; // outside the window: kept on the screen's edge
    push(up);
    const auto a = host_->pollInput();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->kind, InputEvent::Kind::PenDown);
    EXPECT_EQ(a->x, 50);
    EXPECT_EQ(a->y, 20);
    const auto b = host_->pollInput();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->kind, InputEvent::Kind::PenUp);
    EXPECT_EQ(b->x, 239);
}

TEST_F(SdlHostTest, KeysTextAndHardwareButtons) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_LEFT;
    push(key);
    key.key.keysym.sym = SDLK_F3;
    push(key);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "a\xC3\xA9\xF0\x9F\x98\x80", sizeof text.text.text);
    push(text);
    struct Row {
        InputEvent::Kind kind;
        std::uint32_t key;
        char32_t ch;
        int button;
    };
    const Row rows[] = {{InputEvent::Kind::KeyDown, 0x25, 0, 0},
                        {InputEvent::Kind::HardwareButton, 0, 0, 3},
                        {InputEvent::Kind::Char, 0, U'a', 0},
                        {InputEvent::Kind::Char, 0, 0xE9, 0},
                        {InputEvent::Kind::Char, 0, 0x1F600, 0}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto e = host_->pollInput();
        ASSERT_TRUE(e) << "event " << i;
        EXPECT_EQ(e->kind, rows[i].kind) << "event " << i;
        EXPECT_EQ(e->key, rows[i].key) << "event " << i;
        EXPECT_EQ(e->ch, rows[i].ch) << "event " << i;
        EXPECT_EQ(e->button, rows[i].button) << "event " << i;
    }
}

} // namespace
} // namespace pocket::screen

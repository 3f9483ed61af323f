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

// Where the frame goes in a window of any size: whole scales while it fits, else shrunk with its
// shape kept; never cut off (a 300 x 400 window cut off the status line below the screen).
TEST(Letterbox, TheWholeFrameAtTheLargestScaleThatFitsOrShrunk) {
    struct Case {
        const char* name;
        int frameWidth, frameHeight; // 268 x 447: pocketsim's frame, screen, buttons, status line
        int windowWidth, windowHeight;
        Viewport expected;
    } cases[] = {
        {"the frame's own size", 240, 320, 240, 320, {0, 0, 240, 320}},
        {"twice the frame", 240, 320, 480, 640, {0, 0, 480, 640}},
        {"wider: centred at the scale the height allows", 240, 320, 1000, 640, {260, 0, 480, 640}},
        {"between two scales: the smaller, centred", 240, 320, 500, 700, {10, 30, 480, 640}},
        {"300 x 400 for pocketsim's frame: shrunk to the height",
         268,
         447,
         300,
         400,
         {30, 0, 239, 400}},
        {"narrower than the frame: shrunk to the width", 240, 320, 120, 400, {0, 120, 120, 160}},
        {"lower than the frame: shrunk to the height", 240, 320, 400, 160, {140, 0, 120, 160}},
    };
    for (const Case& c : cases) {
        const Viewport v = letterbox(c.frameWidth, c.frameHeight, c.windowWidth, c.windowHeight);
        EXPECT_EQ(v.left, c.expected.left) << c.name;
        EXPECT_EQ(v.top, c.expected.top) << c.name;
        EXPECT_EQ(v.width, c.expected.width) << c.name;
        EXPECT_EQ(v.height, c.expected.height) << c.name;
        EXPECT_LE(v.left + v.width, c.windowWidth) << c.name << ": cut off";
        EXPECT_LE(v.top + v.height, c.windowHeight) << c.name << ": cut off";
        // The frame's first and last pixels are under the window's first and last points of it.
        EXPECT_EQ(v.frameX(v.left, c.frameWidth), 0) << c.name;
        EXPECT_EQ(v.frameY(v.top, c.frameHeight), 0) << c.name;
        EXPECT_EQ(v.frameX(v.left + v.width - 1, c.frameWidth), c.frameWidth - 1) << c.name;
        EXPECT_EQ(v.frameY(v.top + v.height - 1, c.frameHeight), c.frameHeight - 1) << c.name;
    }
}

// A scale whose window is larger than the screen is not used: the largest that fits is, and the
// host says why.
TEST(SdlHostScale, TooLargeAScaleFitsTheScreenAndSaysSo) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    std::unique_ptr<SdlHost> host = SdlHost::open(240, 320, 8, "test", error);
    ASSERT_TRUE(host) << error;
    EXPECT_LT(host->scale(), 8);
    EXPECT_GE(host->scale(), 1);
    EXPECT_NE(host->scaleNotice().find("--scale 8 makes a window of 1920 x 2560 pixels"),
              std::string::npos)
        << host->scaleNotice();
    std::unique_ptr<SdlHost> fitting = SdlHost::open(240, 320, 1, "test", error);
    ASSERT_TRUE(fitting) << error;
    EXPECT_EQ(fitting->scale(), 1);
    EXPECT_EQ(fitting->scaleNotice(), "");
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
